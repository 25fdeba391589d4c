// The terminal page: which regions show for which panes, the divider's drag, the side
// panel, coming back to the page, and the tab strips with their chips, close buttons and
// menus, driven by real mouse events.

#include "page_world.h"

#include "event_loop.h"

#include "core/index/index_logic.h"
#include "core/index/index_state.h"
#include "core/menu/menu_logic.h"
#include "view/desktop/hosts/hosts_page.h"
#include "view/desktop/index/index_navigator.h"
#include "view/desktop/term/pane_divider.h"
#include "view/desktop/term/quick_connect/quick_connect_placeholder.h"
#include "view/desktop/term/side_panel/side_panel.h"
#include "view/desktop/term/status/supervisory_control.h"
#include "view/desktop/term/tabs/term_chip.h"
#include "view/desktop/term/tabs/term_tab.h"
#include "view/desktop/term/term_actions.h"
#include "view/desktop/term/term_page.h"
#include "view/desktop/term/term_widget.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using TermPageTest = PageWorld;

// The body's class decides the answer: qobject_cast gives null both for another class and for a
// null body, so a pane with nothing in it counts as not showing a terminal.
bool showsTerminal(const TermPage& page, int pane) {
    return qobject_cast<TermActions*>(page.body(pane)) != nullptr;
}

bool showsQuickConnect(const TermPage& page, int pane) {
    return qobject_cast<QuickConnectPlaceholder*>(page.body(pane)) != nullptr;
}

// The side panel once its width has stopped moving.
int settledPanelWidth(const TermPage& page) {
    // The width that is shown moves towards targetWidth() over time, so a reading taken right
    // after a state change would land somewhere in between. Once the two agree, one more pass of
    // events lets pending layout work reach the widget, and only then is its real width read. That
    // width includes the margin on the right, which is why callers expect 300 + SidePanel::kRight
    // for an open panel.
    SidePanel* panel = page.sidePanel();
    spinUntil([&] { return panel->shownWidth() == panel->targetWidth(); });
    QCoreApplication::processEvents();
    return panel->width();
}

// The texts come back in menu order, so comparing them with a list checks the order of the entries
// as well as which ones are there.
QStringList menuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts.append(action->text());
    }
    return texts;
}

// A real click at the centre of the entry's rectangle goes through the menu's own mouse handling,
// so the entry triggers and the menu closes as it would for a user. The function returns straight
// after the click and does not touch the menu again. A missing text only records a failure; the
// calling test carries on.
void chooseFromMenu(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(action).center());
            return;
        }
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
}

TEST_F(TermPageTest, TheRegionsFollowWhichPaneHasACurrentTab) {
    showPage();
    // No tab: the quick-connect list, no divider, no right pane, a closed panel, no row.
    ASSERT_NE(page(), nullptr);
    // The left pane has a body even without tabs, which is what makes the quick-connect list the
    // starting point of the page.
    EXPECT_TRUE(showsQuickConnect(*page(), 0));
    EXPECT_FALSE(page()->divider()->isVisible());
    EXPECT_FALSE(page()->paneColumn(1)->isVisible());
    // With no tab at all the panel takes no width, not even its right margin. The case further
    // down with only right tabs differs from this.
    EXPECT_EQ(settledPanelWidth(*page()), 0);
    EXPECT_EQ(page()->statusRow(), nullptr);
    EXPECT_EQ(page()->body(0)->findChild<QWidget*>("quickConnectPanel")->width(),
              QuickConnectPlaceholder::kWidth);

    // A left tab: its terminal, its status row and the panel opened by the connect.
    const auto left = refusedTab();
    // The tab is opened while the page is already showing, so this also checks that the page
    // follows the state and is not just built from it once.
    ASSERT_TRUE(showsTerminal(*page(), 0));
    ASSERT_NE(page()->statusRow(), nullptr);
    EXPECT_EQ(page()->statusRow()->tab, left);
    EXPECT_EQ(page()->statusRow()->width(), page()->width());
    // The state holds the width of the content alone, 300; the widget adds its margin on top of
    // that.
    EXPECT_EQ(logic->state->rightPanelWidth.get(), 300);
    EXPECT_EQ(settledPanelWidth(*page()), 300 + SidePanel::kRight);

    // A split: divider and right pane, each pane half of what they share.
    const auto right = refusedTab(PaneSide::Right);
    // The new column and the divider get their sizes from a layout pass, so the widths compared
    // below are only meaningful after the loop has run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsTerminal(*page(), 1));
    EXPECT_TRUE(page()->divider()->isVisible());
    EXPECT_EQ(page()->divider()->width(), PaneDivider::kWidth);
    // One pixel of difference is allowed because an odd width cannot be halved: 1001 pixels would
    // split into 500 and 501.
    EXPECT_LE(std::abs(page()->paneColumn(0)->width() - page()->paneColumn(1)->width()), 1);

    // Only right tabs: the left pane offers quick connect; the panel and the row follow
    // the left pane and go.
    logic->closeTerm(left->id);
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsQuickConnect(*page(), 0));
    EXPECT_TRUE(showsTerminal(*page(), 1));
    EXPECT_TRUE(page()->divider()->isVisible());
    EXPECT_EQ(page()->statusRow(), nullptr);
    // The margin stays because a right tab is still open. With no tabs in either pane the same
    // reading is 0, as checked at the start of the test.
    EXPECT_EQ(settledPanelWidth(*page()), SidePanel::kRight) << "only the room to its right";

    // A current key that names none of the pane's tabs.
    logic->state->rightCurrentKey.set(QStringLiteral("gone"));
    EXPECT_TRUE(showsQuickConnect(*page(), 1));
    EXPECT_TRUE(page()->paneColumn(1)->isVisible());
    logic->state->rightCurrentKey.set(right->id);
    EXPECT_TRUE(showsTerminal(*page(), 1));
}

TEST_F(TermPageTest, TheSidePanelShowsItsKindAtItsFullWidthAndAnyOtherKindAsUnchosen) {
    const auto tab = refusedTab();
    showPage();
    // The opening movement is finished first, so that the width checks further down measure only
    // the changes made by this test.
    settledPanelWidth(*page());
    const auto text = [&] {
        QCoreApplication::processEvents();
        // The content it replaced goes once the loop comes round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A null string stands for both a missing label and a hidden one, so a panel that shows
        // real content can never be mistaken for one showing the message.
        auto* label = page()->sidePanel()->findChild<QLabel*>("sidePanelText");
        return label != nullptr && label->isVisible() ? label->text() : QString();
    };
    // One value above and one below zero are tried, since a kind used as an index could be guarded
    // on one side and not on the other.
    logic->state->rightPanelType.set(PanelKind(3));
    EXPECT_EQ(text(), "请选择一个视图类型");
    logic->state->rightPanelType.set(PanelKind(-1));
    EXPECT_EQ(text(), "请选择一个视图类型");
    logic->state->rightPanelType.set(PanelKind::Sftp);
    // The call is made only for its side effect of running the loop and dropping the replaced
    // content; its result is not needed.
    text();
    EXPECT_EQ(page()->sidePanel()->content()->objectName(), "sftpWidget");

    // Closing: the content keeps the width it was laid out at and is uncovered, not squeezed.
    logic->state->rightPanelWidth.set(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(page()->sidePanel()->content()->width(), SidePanel::kClosedLayoutWidth);
    EXPECT_EQ(settledPanelWidth(*page()), 0);
    logic->state->rightPanelWidth.set(300);
    // Waiting only until something is visible catches the panel on its way open. At that moment
    // the content must already have its final 300, while the visible part is still narrower.
    spinUntil([&] { return page()->sidePanel()->shownWidth() > 0; });
    EXPECT_EQ(page()->sidePanel()->content()->width(), 300);
    EXPECT_LT(page()->sidePanel()->shownWidth(), 300) << "mid-way";
    EXPECT_EQ(settledPanelWidth(*page()), 300 + SidePanel::kRight);
    EXPECT_EQ(page()->sidePanel()->content()->mapTo(page(), QPoint()).y(), SidePanel::kTop);
}

TEST_F(TermPageTest, ADividerDragMovesHalfAsFarAsThePointerAndStopsAt30And70Percent) {
    refusedTab();
    refusedTab(PaneSide::Right);
    // A width of 1400 keeps the sums simple: a pointer move of 140 is a tenth of the page, and
    // half of that is 0.05, so the left ratio goes from 0.5 to 0.55.
    showPage(QSize(1400, 900));
    PaneDivider* divider = page()->divider();
    const QPoint start = divider->rect().center();
    QTest::mousePress(divider, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(divider, start + QPoint(140, 0));
    EXPECT_DOUBLE_EQ(page()->leftRatio(), 0.5 + 140.0 / 1400 * 0.5);
    EXPECT_DOUBLE_EQ(page()->rightRatio(), 1 - page()->leftRatio());
    // Unclamped, this move would give 0.5 + 2140 / 1400 * 0.5, about 1.26, so the result shows the
    // upper limit at work.
    QTest::mouseMove(divider, start + QPoint(2140, 0));
    EXPECT_DOUBLE_EQ(page()->leftRatio(), 0.7);
    QTest::mouseRelease(divider, Qt::LeftButton, Qt::NoModifier, start + QPoint(2140, 0));
    QCoreApplication::processEvents();
    // The share is taken from the widths on screen and leaves out the divider, so it tests that
    // the layout really obeys the ratio. The tolerance of 0.01 used with it absorbs rounding to
    // whole pixels.
    const auto leftShare = [&] {
        const double left = page()->paneColumn(0)->width();
        return left / (left + page()->paneColumn(1)->width());
    };
    EXPECT_NEAR(leftShare(), 0.7, 0.01);

    // The second drag starts from the 0.7 left by the first. Moving 2000 to the left would give
    // 0.7 - 2000 / 1400 * 0.5, about -0.01, which the lower limit turns into 0.3.
    const QPoint from = divider->rect().center();
    QTest::mousePress(divider, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(divider, from - QPoint(2000, 0));
    QTest::mouseRelease(divider, Qt::LeftButton, Qt::NoModifier, from - QPoint(2000, 0));
    EXPECT_DOUBLE_EQ(page()->leftRatio(), 0.3);
    EXPECT_DOUBLE_EQ(page()->rightRatio(), 0.7);
    QCoreApplication::processEvents();
    EXPECT_NEAR(leftShare(), 0.3, 0.01);
}

TEST_F(TermPageTest, ComingBackToThePageKeepsTheTabsAndStartsTheSplitAgainAtHalf) {
    const auto a = refusedTab(PaneSide::Left, "alpha");
    const auto b = refusedTab(PaneSide::Left, "beta");
    const auto c = refusedTab(PaneSide::Right, "gamma");
    showPage();
    // The divider is moved by a direct call here, as the mouse path has its own test. Only the
    // direction is asserted, because the exact ratio depends on the page's width.
    page()->dragDivider(280);
    ASSERT_GT(page()->leftRatio(), 0.5);
    navigate(QStringLiteral("/hosts"));
    EXPECT_EQ(page(), nullptr);
    navigate(QStringLiteral("/term"));
    ASSERT_NE(page(), nullptr);
    // The split belongs to the page and is lost with it, whereas the tabs live in the logic's
    // state and outlast the page. An exact comparison is fine, since 0.5 is a starting value and
    // not the result of a drag.
    EXPECT_EQ(page()->leftRatio(), 0.5);
    EXPECT_EQ(page()->rightRatio(), 0.5);
    EXPECT_EQ(logic->state->leftTabs.keys(), QStringList({a->id, b->id}));
    EXPECT_EQ(logic->state->rightTabs.keys(), QStringList({c->id}));
    // The strips have to be filled again from the state, in both panes, so each tab must have a
    // chip on the new page.
    for (const auto& tab : {a, b, c}) {
        EXPECT_NE(chip(tab->id), nullptr) << tab->host->name.toStdString();
    }
    EXPECT_TRUE(showsTerminal(*page(), 0));
    EXPECT_TRUE(showsTerminal(*page(), 1));
}

TEST_F(TermPageTest, AChipSelectsItsTabAndTheSelectedChipIgnoresATap) {
    const auto a = refusedTab(PaneSide::Left, "alpha");
    const auto b = refusedTab(PaneSide::Left, "");
    showPage();
    auto* chipA = qobject_cast<TermChip*>(chip(a->id));
    auto* chipB = qobject_cast<TermChip*>(chip(b->id));
    ASSERT_TRUE(chipA && chipB);
    EXPECT_EQ(chipA->label(), "alpha");
    EXPECT_EQ(chipB->label(), "") << "a host without a name";
    // The tab opened last is the current one, so beta's place is selected before anything is
    // clicked.
    EXPECT_TRUE(chipB->isSelected());
    EXPECT_LT(chipA->x(), chipB->x()) << "tab order";

    clickChip(a->id);
    EXPECT_EQ(logic->state->leftCurrentKey.get(), a->id);
    // Comparing addresses proves that the pane shows this very tab's terminal, not merely one with
    // the same content.
    EXPECT_EQ(&page()->findChild<TermActions*>("termBody:0")->termWidget()->view()->terminal(),
              a->terminal.get());
    // The chip is looked up again because a change of selection can redraw the strip, which would
    // leave the earlier pointers stale.
    auto* selected = qobject_cast<TermChip*>(chip(a->id));
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->isSelected());
    EXPECT_FALSE(qobject_cast<TermChip*>(chip(b->id))->isSelected());

    // Tapping the selected chip changes nothing: the strip is not even drawn again.
    QPointer<QWidget> kept(selected);
    int changes = 0;
    // The connection lasts only as long as this object. It is declared after the counter and so
    // destroyed before it, which keeps the lambda from outliving the variable it refers to.
    QObject context;
    QObject::connect(&logic->state->leftCurrentKey, &ObservableSignal::changed, &context,
                     [&] { ++changes; });
    clickChip(a->id);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(kept.isNull());
}

TEST_F(TermPageTest, TheCloseButtonLeavesThePageOnlyWhenBothPanesAreEmpty) {
    const auto a = refusedTab(PaneSide::Left, "alpha");
    const auto b = refusedTab(PaneSide::Left, "beta");
    const auto r = refusedTab(PaneSide::Right, "gamma");
    showPage();
    const auto menu = InstanceRegistry::findOrPut<MenuLogic>();
    // The menu entry and the menu width start at values other than the ones expected after
    // leaving, so the final checks on "hosts" and 250 can only pass if the last close really set
    // them.
    menu->selectMenu(QStringLiteral("term"));
    logic->indexState->menuWidth.set(0);

    auto* chipA = qobject_cast<TermChip*>(chip(a->id));
    EXPECT_FALSE(chipA->closeButton()->isVisible());
    // The close button appears only under the pointer, so each chip is hovered before its button
    // is clicked.
    hoverChip(a->id);
    ASSERT_TRUE(chipA->closeButton()->isVisible());
    EXPECT_EQ(chipA->closeButton()->size(), QSize(18, 18));
    // It reaches 4 beyond the chip's top-right corner.
    EXPECT_EQ(chipA->closeButton()->geometry().topRight() - chipA->body().topRight(),
              QPoint(TermChip::kCloseReach, -TermChip::kCloseReach));
    QTest::mouseClick(chipA->closeButton(), Qt::LeftButton);
    EXPECT_EQ(logic->state->leftTabs.keys(), QStringList({b->id}));
    ASSERT_NE(page(), nullptr);

    // The left pane's last tab with the right pane still open: the page stays.
    hoverChip(b->id);
    QTest::mouseClick(qobject_cast<TermChip*>(chip(b->id))->closeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(logic->state->leftTabs.isEmpty());
    ASSERT_NE(page(), nullptr);
    // Leaving the page would have opened the side menu again, so a width that is still 0 confirms
    // that no departure took place.
    EXPECT_EQ(logic->indexState->menuWidth.get(), 0);

    // Closing this tab empties the second pane as well. That is the condition for leaving, and
    // three things must follow together: the hosts page, its menu entry and the widened side menu.
    hoverChip(r->id);
    QTest::mouseClick(qobject_cast<TermChip*>(chip(r->id))->closeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(logic->state->hasTabs());
    EXPECT_EQ(page(), nullptr);
    EXPECT_NE(qobject_cast<HostsPage*>(navigator->page()), nullptr);
    EXPECT_EQ(menu->state->selected.get(), "hosts");
    EXPECT_EQ(logic->indexState->menuWidth.get(), 250);
}

TEST_F(TermPageTest, TheMenuRunsTheTabOperationsWithoutLeavingThePage) {
    const auto a = refusedTab(PaneSide::Left, "alpha");
    const auto r = refusedTab(PaneSide::Right, "gamma");
    showPage();
    clickChip(r->id, Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return shownMenu() != nullptr; }, 5000));
    // A right tab offers only the close entry; the other operations belong to the left strip's
    // menu, checked below.
    EXPECT_EQ(menuTexts(shownMenu()), QStringList({"关闭"}));
    EXPECT_GE(shownMenu()->actionGeometry(shownMenu()->actions().first()).height(), 48);
    shownMenu()->close();
    // The old menu has to be gone before the next right click, otherwise shownMenu() could still
    // return it and the following wait would end at once.
    ASSERT_TRUE(QTest::qWaitFor([] { return shownMenu() == nullptr; }, 5000));

    clickChip(a->id, Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return shownMenu() != nullptr; }, 5000));
    EXPECT_EQ(menuTexts(shownMenu()),
              QStringList({"关闭", "关闭其他标签", "复制为新标签", "复制IP地址", "分屏到右侧"}));
    EXPECT_EQ(page()->findChild<TermTab*>("termTab:0")->menuLabels(), menuTexts(shownMenu()));
    chooseFromMenu(shownMenu(), "分屏到右侧");
    // The split opens a further tab on the right, next to gamma, which makes two. The original
    // stays on the left, where it is closed at the end of the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->state->rightTabs.size() == 2; }, 10000));
    EXPECT_EQ(logic->state->rightTabs.value(logic->state->rightCurrentKey.get())->host, a->host);

    // "关闭" on the last tabs of both panes stays on the page with the quick-connect list.
    for (const QString& id : logic->state->rightTabs.keys()) {
        ASSERT_TRUE(QTest::qWaitFor([] { return shownMenu() == nullptr; }, 5000));
        clickChip(id, Qt::RightButton);
        ASSERT_TRUE(QTest::qWaitFor([] { return shownMenu() != nullptr; }, 5000));
        chooseFromMenu(shownMenu(), "关闭");
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return shownMenu() == nullptr; }, 5000));
    clickChip(a->id, Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return shownMenu() != nullptr; }, 5000));
    chooseFromMenu(shownMenu(), "关闭");
    QCoreApplication::processEvents();
    EXPECT_FALSE(logic->state->hasTabs());
    // This is where the menu's close entry differs from the chip's close button: with both panes
    // empty, the button goes to the hosts page and the menu entry does not.
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(showsQuickConnect(*page(), 0));
}

TEST_F(TermPageTest, TheSideMenuButtonTogglesTheMenuAndOnlyTheLeftStripHasIt) {
    refusedTab(PaneSide::Left);
    refusedTab(PaneSide::Right);
    showPage();
    auto* button = page()->findChild<TermTab*>("termTab:0")->findChild<QToolButton*>("termTabMenu");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(page()->findChild<TermTab*>("termTab:1")->findChild<QToolButton*>("termTabMenu"),
              nullptr);
    // A known starting width makes both directions visible: the first click takes 250 to 0 and the
    // second takes 0 back to 250.
    logic->indexState->menuWidth.set(250);
    // The button is searched for anew before each click, so the test holds no pointer across a
    // redraw of the strip.
    QTest::mouseClick(
        page()->findChild<TermTab*>("termTab:0")->findChild<QToolButton*>("termTabMenu"),
        Qt::LeftButton);
    EXPECT_EQ(logic->indexState->menuWidth.get(), 0);
    QTest::mouseClick(
        page()->findChild<TermTab*>("termTab:0")->findChild<QToolButton*>("termTabMenu"),
        Qt::LeftButton);
    EXPECT_EQ(logic->indexState->menuWidth.get(), 250);
}

TEST_F(TermPageTest, TheStripKeepsRoomForTheCaptionButtonsWhileNothingElseLiesAtTheRight) {
    refusedTab(PaneSide::Left);
    showPage();
    const auto rightRoom = [&] {
        QCoreApplication::processEvents();
        return page()->findChild<TermTab*>("termTab:0")->layout()->contentsMargins().right();
    };
    // The panel is closed explicitly because opening a tab can open it. With neither panel nor
    // right pane, the strip itself reaches the right edge and keeps 100 free.
    logic->state->rightPanelWidth.set(0);
    EXPECT_EQ(rightRoom(), 100);
    logic->state->rightPanelWidth.set(300);
    EXPECT_EQ(rightRoom(), 20);
    // The panel is closed again before the right tab opens, so that the second way of losing the
    // wide margin is tried as well.
    logic->state->rightPanelWidth.set(0);
    refusedTab(PaneSide::Right);
    EXPECT_EQ(rightRoom(), 20);
}

}  // namespace

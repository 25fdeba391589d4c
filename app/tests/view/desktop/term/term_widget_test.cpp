// The terminal pane on a live tab: the right click as "right_click_func" says, the context
// menu and its assistant entry, copy on select after a real drag, and the font size a pane
// takes when it starts.

#include "pane_world.h"

#include "view/desktop/ai/ai_logic.h"
#include "view/desktop/term/term_actions.h"
#include "view/desktop/term/term_widget.h"

#include "vantle/terminal.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TermPane = PaneWorld;

// Runs "cat -A" in the tab so that the screen shows exactly which bytes a paste sent, then repeats
// the right click under the other setting.
TEST_F(TermPane, RightClickPastesWhenSetToPasteAndShowsTheMenuOtherwise) {
    const auto tab = open(passwordHost("right"));
    ASSERT_TRUE(waitForPrompt(*tab));
    showPanes();
    typeLine(*tab, QStringLiteral("cat -A"));
    // A shell may switch bracketed paste off only once it hands over to the command. Pasting
    // earlier could wrap the text in escape sequences, which "cat -A" would print.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->terminal->bracketedPasteMode(); }, 30000));

    setSetting(QStringLiteral("right_click_func"), 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("RC1\r\nRC2\r\n"));
    rightClick();
    // "cat -A" ends a line with "$" and makes control characters visible, so a bare "RC1$" means
    // that no carriage return was left from the "\r\n".
    ASSERT_TRUE(waitForScreen(*tab, QStringLiteral("RC2$"))) << screen(*tab).toStdString();
    EXPECT_EQ(catPrinted(*tab), QStringList({"RC1$", "RC2$"})) << screen(*tab).toStdString();
    EXPECT_EQ(shownMenu(), nullptr);

    setSetting(QStringLiteral("right_click_func"), 2);
    rightClick();
    ASSERT_TRUE(QTest::qWaitFor([] { return shownMenu() != nullptr; }, 10000));
    QMenu* menu = shownMenu();
    QStringList entries;
    for (QAction* action : menu->actions()) {
        entries.append(action->text());
    }
    EXPECT_EQ(entries, QStringList({"复制", "粘贴", "全选", "问问小K助手"}));
    EXPECT_GE(menu->actionGeometry(menu->actions().first()).height(), 48);

    std::shared_ptr<AiState> ai = InstanceRegistry::findOrPut<AiLogic>()->state;
    QStringList asked;
    // Declared after "asked", so it is destroyed first and ends the connection before the list
    // that the lambda writes to is gone.
    QObject context;
    QObject::connect(&ai->question, &ObservableSignal::changed, &context,
                     [&] { asked.append(ai->question.get()); });
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(menu->actions().last()).center());
    // The question is set and then emptied again, so its final value alone would not show the
    // click. Both changes must come before mouseClick returns.
    EXPECT_EQ(asked, QStringList({"你好", ""}));
    EXPECT_TRUE(QTest::qWaitFor([] { return shownMenu() == nullptr; }, 5000));
}

TEST_F(TermPane, ADragSelectionGoesToTheClipboardWhileSelectCopyIsOn) {
    const auto tab = open(passwordHost("drag"));
    ASSERT_TRUE(waitForPrompt(*tab));
    showPanes();
    // The shell works out the sum, so "DRAG_2_END" matches the printed line and not the typed
    // command, which holds "$((1+1))".
    ASSERT_TRUE(
        runShows(*tab, QStringLiteral("echo DRAG_$((1+1))_END"), QStringLiteral("DRAG_2_END")));
    const auto drag = [&] {
        const std::optional<int> row = screenRowOf(*tab, QStringLiteral("DRAG_2_END"));
        ASSERT_TRUE(row.has_value());
        QWidget* cells = view()->viewport();
        const auto local = [&](int column) {
            return cells->mapFrom(window.get(), cellCentre(column, *row));
        };
        QTest::mousePress(cells, Qt::LeftButton, Qt::NoModifier, local(0));
        // Pressing on column 0 and releasing on column 5 covers six cells, which hold "DRAG_2" of
        // "DRAG_2_END".
        for (int column = 1; column <= 5; ++column) {
            QTest::mouseMove(cells, local(column));
        }
        QTest::mouseRelease(cells, Qt::LeftButton, Qt::NoModifier, local(5));
    };

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    drag();
    waitUntil([] { return QGuiApplication::clipboard()->text() != "before"; });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "DRAG_2");

    setSetting(QStringLiteral("select_copy"), false);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Drops the first drag's selection, so that the one found below can only come from the second
    // drag.
    tab->terminalController->clearSelection();
    drag();
    // No copy is expected, so there is no change to wait for; this gives a wrong one time to
    // arrive.
    settle();
    // Shows that the drag did select, so the unchanged clipboard is due to the setting and not to
    // a missed drag.
    EXPECT_TRUE(tab->terminalController->selection().has_value());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

TEST_F(TermPane, APaneTakesTheFontSizeOfItsStartAndKeepsIt) {
    const auto tab = open(passwordHost("size"));
    ASSERT_TRUE(waitForPrompt(*tab));
    showPanes();
    TermWidget* pane = left->termWidget();
    waitUntil([&] { return pane->view() != nullptr; });
    settle();
    EXPECT_EQ(pane->fontSize(), 16);
    const double cellHeight = pane->view()->renderTerminal().cellSize().height();

    press(Qt::Key_Equal, Qt::ControlModifier);
    // Waits until the stored size has gone from 16 to 17. Checking the open pane earlier could
    // pass merely because the key press had not taken effect.
    waitUntil([&] {
        const auto item = runTask(configs->loadConfig(QStringLiteral("term_font_size")));
        return item->numberValue() == 17.0;
    });
    settle();
    EXPECT_EQ(pane->fontSize(), 16) << "an open pane keeps its size";
    EXPECT_EQ(pane->view()->renderTerminal().cellSize().height(), cellHeight);

    // Created after the change, so it starts at 17, and its taller cells show that the size
    // reaches the drawing too.
    TermWidget later(0);
    later.resize(600, 400);
    later.show();
    waitUntil([&] { return later.fontSize() == 17; });
    ASSERT_NE(later.view(), nullptr);
    EXPECT_GT(later.view()->renderTerminal().cellSize().height(), cellHeight);
}

}  // namespace

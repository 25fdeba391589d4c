// The main layout under the offscreen platform: the route table behind IndexLogic::navigate
// and the menu column that opens and closes with menuWidth.

#include "frame_fixture.h"

#include "view/common/overlays/modal_overlay.h"
#include "view/desktop/index/index_navigator.h"
#include "view/desktop/index/index_page.h"
#include "view/desktop/menu/menu_page.h"

#include <QApplication>
#include <QCoroTask>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

using Routes = FrameTest;

// The name comes from the meta object, so it is the page's real class even though the navigator
// hands out a plain QWidget.
QString pageClass(IndexPage& index) {
    return QString::fromLatin1(index.navigator()->page()->metaObject()->className());
}

// The request for "/note" is dropped, not kept for later: the logic exists before the layout, and
// the layout still starts on the hosts page instead of the notes page.
TEST_F(Routes, NavigatingBeforeTheNavigatorExistsChangesNothing) {
    auto logic = InstanceRegistry::findOrPut<IndexLogic>();
    logic->navigate("/note");
    IndexPage index;
    EXPECT_EQ(pageClass(index), "HostsPage") << "the initial route shows the hosts page";
}

TEST_F(Routes, EachRouteShowsItsPageAndEveryOtherNameTheHostsPage) {
    IndexPage index;
    index.resize(1300, 800);
    index.show();
    auto logic = InstanceRegistry::findOrPut<IndexLogic>();
    // Matching is exact: a missing leading slash, other case or a trailing slash all fall back to
    // the hosts page. Several rows in a row expect HostsPage, so the loop also proves that a route
    // to the same kind of page builds a new object.
    const std::pair<QString, QString> cases[] = {
        {"/hosts", "HostsPage"},
        {"/term", "TermPage"},
        {"/note", "NotesPage"},
        {"/setting", "ConfigsPage"},
        {"/command_market", "CommandMarketPage"},
        {"/login", "LoginPage"},
        {"/", "HostsPage"},
        {"/nowhere", "HostsPage"},
        {"note", "HostsPage"},
        {"/NOTE", "HostsPage"},
        {"/note/", "HostsPage"},
        {"", "HostsPage"},
        {"/note", "NotesPage"},  // again: a new page object
    };
    for (const auto& [route, expected] : cases) {
        // A QPointer, because the navigator destroys this page during the pass and a raw pointer
        // would dangle by the time of the later checks.
        QPointer<QWidget> before = index.navigator()->page();
        logic->navigate(route);
        QWidget* page = index.navigator()->page();
        EXPECT_EQ(pageClass(index), expected) << route.toStdString();
        EXPECT_NE(page, before.data()) << route.toStdString();
        EXPECT_EQ(page->geometry(), index.navigator()->rect());
        // The old page may outlive navigate(), so its end is awaited first; counting children
        // earlier could find two pages under the navigator.
        ASSERT_TRUE(spinUntil([&] { return before.isNull(); })) << "the old page goes";
        EXPECT_EQ(index.navigator()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    }
    logic->navigate("/term");
    EXPECT_EQ(index.navigator()->page()->objectName(), "term_page");
    EXPECT_EQ(logic->state->menuWidth.get(), 250) << "the flag is not set";
}

// Qt hands the keyboard of a widget that hides to the next widget of the window's tab chain,
// the side menu's search field; a new page takes it instead, also from a dialog that opened
// over the page that left and would give it back there.
TEST_F(Routes, TheKeyboardOfTheLeavingPageGoesToTheNewPageNotToTheMenuSearch) {
    IndexPage index;
    index.resize(1300, 800);
    index.show();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&index));
    auto logic = InstanceRegistry::findOrPut<IndexLogic>();
    for (const bool throughDialog : {false, true}) {
        SCOPED_TRACE(throughDialog ? "a dialog open over the page" : "no dialog");
        // On the second pass this leaves the notes page of the first, so both passes start from a
        // new hosts page with its own field.
        logic->navigate("/hosts");
        auto* field = index.navigator()->page()->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field);
        // Stays null on the pass without a dialog, and turns null if the overlay is destroyed
        // along the way; the check after the navigation covers both.
        QPointer<ModalOverlay> overlay;
        if (throughDialog) {
            auto* dialogField = new QLineEdit;
            overlay = new ModalOverlay(&index, dialogField, true);
            overlay->show();
            dialogField->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), dialogField);
        }
        logic->navigate("/note");
        // The dialog finishes after the route change, when the field it took the focus from
        // belongs to a page that has left. Finishing it earlier would give the focus back to a
        // page still on show and miss the case.
        if (overlay) {
            overlay->finish(0);
        }
        const QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, index.navigator()->page())
            << (focus ? focus->metaObject()->className() : "none") << " "
            << (focus ? focus->objectName().toStdString() : "");
    }
}

TEST_F(Routes, TheNewPageFadesIn) {
    IndexPage index;
    index.resize(1300, 800);
    index.show();
    InstanceRegistry::findOrPut<IndexLogic>()->navigate("/note");
    // The effect exists as soon as navigate() returns and is removed at the end of the fade, so a
    // null effect is the sign that the fade is over.
    EXPECT_NE(index.navigator()->page()->graphicsEffect(), nullptr);
    EXPECT_TRUE(spinUntil([&] { return index.navigator()->page()->graphicsEffect() == nullptr; }));
}

TEST_F(Routes, TheTerminalRouteClosesTheMenuColumnWhenTheSettingAsks) {
    // The setting is replaced before the page is built, as closeMenuOnTerminal() is expected to be
    // true right after show().
    FrameSeams::termAutoCloseMenu() = []() -> QCoro::Task<std::optional<bool>> { co_return true; };
    IndexPage index;
    index.resize(1300, 800);
    index.show();
    EXPECT_TRUE(index.closeMenuOnTerminal());
    auto logic = InstanceRegistry::findOrPut<IndexLogic>();
    EXPECT_EQ(index.menuColumn()->width(), 250);
    EXPECT_EQ(index.navigator()->x(), 250);

    logic->navigate("/term");
    // The state jumps to 0 at once, while the column's real width follows over the next turns of
    // the event loop.
    EXPECT_EQ(logic->state->menuWidth.get(), 0);
    bool sawHalfOpen = false;
    // The predicate runs again and again while the loop spins, so it doubles as a sampler of the
    // widths in between. At a column width of 100, for example, the menu must still be 250 wide
    // and the page area must start at x 100.
    ASSERT_TRUE(spinUntil([&] {
        const int column = index.menuColumn()->width();
        if (column > 0 && column < 250) {
            sawHalfOpen = true;
            EXPECT_EQ(index.menu()->width(), 250) << "the menu keeps its layout";
            EXPECT_EQ(index.navigator()->x(), column);
        }
        return column == 0;
    }));
    EXPECT_TRUE(sawHalfOpen) << "the column animates";
    EXPECT_EQ(index.navigator()->geometry(), QRect(0, 0, 1300, 800));
    EXPECT_EQ(index.menu()->width(), 250);

    // Setting the state directly opens the column again without any route change, so the width
    // follows the state and not the route.
    logic->state->menuWidth.set(250);
    ASSERT_TRUE(spinUntil([&] { return index.menuColumn()->width() == 250; }));
    EXPECT_EQ(index.navigator()->x(), 250);
    logic->navigate("/hosts");
    EXPECT_EQ(logic->state->menuWidth.get(), 250) << "only the terminal route closes it";
}

TEST_F(Routes, AMissingSettingLeavesTheMenuOpenOnTheTerminalRoute) {
    FrameSeams::termAutoCloseMenu() = []() -> QCoro::Task<std::optional<bool>> {
        // An empty optional stands for a setting that has no value; it counts as "do not close",
        // so the width stays at 250.
        co_return std::nullopt;
    };
    IndexPage index;
    EXPECT_FALSE(index.closeMenuOnTerminal());
    InstanceRegistry::findOrPut<IndexLogic>()->navigate("/term");
    EXPECT_EQ(InstanceRegistry::findOrPut<IndexLogic>()->state->menuWidth.get(), 250);
}

TEST_F(Routes, ThePageAreaIsDrawnInThePageBackground) {
    const std::pair<int, QColor> cases[] = {{kDarkThemeModel, QColor(0x14, 0x17, 0x18)},
                                            {kLightThemeModel, Qt::white}};
    IndexPage index;
    index.resize(1300, 800);
    index.show();
    for (const auto& [model, page] : cases) {
        mainThemeModel().set(model);
        // The model is set first, so that currentAppTheme() is asked under the new value. The
        // window is already on show and has to take the new colours without being rebuilt.
        applyAppTheme(currentAppTheme());
        const QImage image = index.grab().toImage();
        // The menu column is 250 wide, so x 800 lies in the page area and x 100 in the menu.
        EXPECT_EQ(image.pixelColor(800, 600), page);
        EXPECT_EQ(image.pixelColor(100, 700), page) << "the menu's background";
    }
}

}  // namespace

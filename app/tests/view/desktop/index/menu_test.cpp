// The side menu under the offscreen platform: its items in order with their labels, the
// terminal item that follows the workspace's tabs, and selection by tap, hover and
// MenuLogic::selectMenu.

#include "frame_fixture.h"

#include "core/menu/menu_logic.h"
#include "core/term/term_logic.h"
#include "view/desktop/index/index_navigator.h"
#include "view/desktop/index/index_page.h"
#include "view/desktop/menu/menu_page.h"
#include "view/desktop/user/user_info.h"

#include "vantle/terminal.h"
#include "vantle/ui/terminal_controller.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

using Menu = FrameTest;

const QColor kPrimary(0x2B, 0x64, 0xF6);

// Visibility is asked relative to the menu, so this also works for a menu that is not on screen.
// An item hidden by the menu stays in items() and is left out here.
QStringList shownKeys(const MenuPage& menu) {
    QStringList keys;
    for (const MenuItem* item : menu.items()) {
        if (item->isVisibleTo(&menu)) {
            keys.append(item->entry().key);
        }
    }
    return keys;
}

// Hidden items are included, so the terminal's label is listed even when no tab is open.
QStringList labels(const MenuPage& menu) {
    QStringList texts;
    for (const MenuItem* item : menu.items()) {
        texts.append(item->label());
    }
    return texts;
}

TEST_F(Menu, ItemsComeInOrderWithTranslatedLabels) {
    MenuPage menu;
    QStringList keys;
    for (const MenuItem* item : menu.items()) {
        keys.append(item->entry().key);
    }
    // The keys come from items() and not from shownKeys(), which is why "term" is expected
    // although the workspace has no tabs here.
    EXPECT_EQ(keys, (QStringList{"hosts", "term", "ai", "note", "command_market", "setting"}));
    EXPECT_EQ(labels(menu),
              (QStringList{"主机列表", "终端", "AI助手", "笔记", "命令市场", "设置"}));
    EXPECT_EQ(menu.searchField()->placeholderText(), "搜索");
    EXPECT_TRUE(menu.item("note")->entry().beta);
    EXPECT_FALSE(menu.item("ai")->entry().isRoute);

    // The menu already exists when the locale changes, so its labels and the search placeholder
    // have to update in place.
    currentLocale().set("en_US");
    EXPECT_EQ(labels(menu),
              (QStringList{"Hosts", "终端", "AI助手", "Note", "Code Store", "set up"}));
    EXPECT_EQ(menu.searchField()->placeholderText(), "Search");
}

TEST_F(Menu, TheHeaderLogoFollowsTheThemeMode) {
    MenuPage menu;
    menu.resize(250, 800);
    menu.show();
    auto* logo = menu.findChild<QLabel*>("menuLogo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(menu.findChild<QLabel*>("menuProductName")->text(), "Korvane");
    // The white logo on the dark theme, the black one on the light theme; the ring is blue
    // in both.
    const std::pair<int, QColor> cases[] = {
        {kDarkThemeModel, Qt::white}, {kLightThemeModel, Qt::black}, {kDarkThemeModel, Qt::white}};
    // Only nearly opaque pixels count. A fully transparent pixel can read as black, which would
    // make the check for the absence of black fail on the white logo.
    const auto opaqueNear = [](const QImage& image, const QColor& color) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += pixel.alpha() > 200 && channelDistance(pixel, color) <= 40;
            }
        }
        return count;
    };
    for (const auto& [model, ink] : cases) {
        mainThemeModel().set(model);
        // The pixmap is fetched again after each theme change, since an image taken earlier would
        // keep the old ink.
        const QImage image = logo->pixmap().toImage();
        // The opposite ink must be missing altogether, which shows that the logo was replaced and
        // not drawn over. The third case returns to dark, so the switch is tested in both
        // directions.
        const QColor other = ink == QColor(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
        EXPECT_GT(opaqueNear(image, ink), 10) << model;
        EXPECT_EQ(opaqueNear(image, other), 0) << model;
        EXPECT_GT(opaqueNear(image, kPrimary), 10) << model;
    }
}

TEST_F(Menu, TheTerminalItemShowsWhileEitherPaneHasATab) {
    MenuPage menu;
    menu.resize(250, 800);
    menu.show();
    // The menu and the test get the same TermLogic from the registry, so changing the tabs here is
    // all it takes to update the item.
    auto state = InstanceRegistry::findOrPut<TermLogic>()->state;
    const auto host =
        std::make_shared<HostModel>("h", "127.0.0.1", 22, "default", "u", std::nullopt, "n",
                                    std::nullopt, LoginKind::Password, "utf-8");
    const auto tab =
        std::make_shared<TermModel>(std::make_shared<vantle::Terminal>(),
                                    std::make_shared<vantle::TerminalController>(), host, "t");
    const QStringList withTerm{"hosts", "term", "ai", "note", "command_market", "setting"};
    const QStringList withoutTerm{"hosts", "ai", "note", "command_market", "setting"};
    EXPECT_EQ(shownKeys(menu), withoutTerm);

    state->rightTabs.insert("r1", tab);
    EXPECT_EQ(shownKeys(menu), withTerm) << "the right pane alone";
    // The left tab is added before the right one is removed, so the panes are never both empty in
    // between.
    state->leftTabs.insert("l1", tab);
    state->rightTabs.remove("r1");
    EXPECT_EQ(shownKeys(menu), withTerm) << "the left pane alone";
    // The left pane goes from one tab to two and back to one, under another key. The item must
    // depend on whether a pane has tabs, not on a particular tab.
    state->leftTabs.insert("l2", tab);
    state->leftTabs.remove("l1");
    EXPECT_EQ(shownKeys(menu), withTerm);
    // The right pane has been empty since "r1" was removed, so this leaves no tab in either pane.
    state->leftTabs.clear();
    EXPECT_EQ(shownKeys(menu), withoutTerm);
}

TEST_F(Menu, TappingARouteItemSelectsItAndShowsItsPage) {
    IndexPage index;
    index.resize(1300, 800);
    index.show();
    auto menuLogic = InstanceRegistry::findOrPut<MenuLogic>();
    // A new MenuLogic starts on "hosts". The taps below therefore visit "hosts" last, so that
    // choosing it is a real change.
    EXPECT_EQ(menuLogic->state->selected.get(), "hosts");
    MenuPage& menu = *index.menu();
    const std::pair<QString, QString> taps[] = {
        {"note", "NotesPage"},
        {"command_market", "CommandMarketPage"},
        {"setting", "ConfigsPage"},
        {"hosts", "HostsPage"},
    };
    for (const auto& [key, page] : taps) {
        QTest::mouseClick(menu.item(key), Qt::LeftButton);
        EXPECT_EQ(menuLogic->state->selected.get(), key);
        EXPECT_EQ(QString(index.navigator()->page()->metaObject()->className()), page);
        for (const MenuItem* item : menu.items()) {
            // Checking every item against the tapped key proves that the new one is marked and
            // that the previous one is released.
            EXPECT_EQ(item->isSelected(), item->entry().key == key);
        }
    }

    // The "ai" entry is not a route: a tap only emits the signal, and the selection and page from
    // the last tap, "hosts", stay.
    QSignalSpy panel(&menu, &MenuPage::aiPanelRequested);
    QTest::mouseClick(menu.item("ai"), Qt::LeftButton);
    EXPECT_EQ(panel.count(), 1);
    EXPECT_EQ(menuLogic->state->selected.get(), "hosts") << "the AI item selects nothing";
    EXPECT_EQ(QString(index.navigator()->page()->metaObject()->className()), "HostsPage");
}

TEST_F(Menu, TheSelectedItemIsDrawnInThePrimaryColourAndLoginSelectsNone) {
    MenuPage menu;
    menu.resize(250, 800);
    menu.show();
    // One turn of the event loop lets pending layout and paint work finish before the first grab.
    QTest::qWait(0);
    // The count is taken from a fresh grab of the item at each call, so the same key can be
    // measured before and after a selection change.
    auto primaryPixels = [&](const QString& key) {
        MenuItem* item = menu.item(key);
        return pixelsNear(item->grab().toImage(), item->rect(), kPrimary, 30);
    };
    EXPECT_GT(primaryPixels("hosts"), 20);
    EXPECT_EQ(primaryPixels("setting"), 0);

    // The selection changes through the logic and not by a tap, so the menu has to redraw from the
    // shared state.
    InstanceRegistry::findOrPut<MenuLogic>()->selectMenu("setting");
    EXPECT_EQ(primaryPixels("hosts"), 0);
    EXPECT_GT(primaryPixels("setting"), 20);

    // The logout's way to the login page selects "login": no item.
    UserInfo info;
    QTest::mouseClick(info.logoutButton(), Qt::LeftButton);
    // The logout does not have to finish within the click, so the test waits for the selection to
    // change.
    ASSERT_TRUE(spinUntil(
        [] { return InstanceRegistry::findOrPut<MenuLogic>()->state->selected.get() == "login"; }));
    EXPECT_EQ(InstanceRegistry::findOrPut<MenuLogic>()->state->selected.get(), "login");
    for (const MenuItem* item : menu.items()) {
        EXPECT_FALSE(item->isSelected()) << item->entry().key.toStdString();
        // The hidden terminal item is checked too, as grab() also renders widgets that are not
        // shown.
        EXPECT_EQ(primaryPixels(item->entry().key), 0);
    }
}

TEST_F(Menu, ThePointerOverAnItemHighlightsIt) {
    MenuPage menu;
    menu.resize(250, 800);
    menu.show();
    auto state = InstanceRegistry::findOrPut<MenuLogic>()->state;
    MenuItem* note = menu.item("note");
    // "hosts" is the selected item at the start, so this is the colour of "note" with neither
    // selection nor hover. The same pixel is read again below.
    const QColor resting = note->grab().toImage().pixelColor(20, 4);

    // The event is built and sent by hand, so the test does not depend on where a real pointer is.
    // It carries the local, window and global positions.
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), note->mapToGlobal(QPointF(20, 20)));
    QApplication::sendEvent(note, &enter);
    // Hovering has its own field in the shared state, so the item is highlighted without becoming
    // selected.
    EXPECT_EQ(state->hovered.get(), std::optional<QString>("note"));
    EXPECT_TRUE(note->isHighlighted());
    EXPECT_FALSE(note->isSelected());
    // White at 10 % over the dark background, once the 200 ms fade is over.
    ASSERT_TRUE(spinUntil([&] {
        // Over a background of (20, 23, 24), a tenth of the way to white gives 43.5, 46.2 and
        // 47.1, which rounds to (44, 46, 47). The distance of 2 allows for rounding in the blend.
        return channelDistance(note->grab().toImage().pixelColor(20, 4), QColor(44, 46, 47)) <= 2;
    })) << resting.name().toStdString();

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(note, &leave);
    EXPECT_EQ(state->hovered.get(), std::nullopt);
    // Leaving fades back as well, so the test waits; the end must equal the resting colour
    // exactly, with no trace of the highlight.
    ASSERT_TRUE(spinUntil([&] { return note->grab().toImage().pixelColor(20, 4) == resting; }));
}

}  // namespace

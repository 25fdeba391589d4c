// The settings page in a window against the local HTTP server, driven by clicks and keys:
// the cards and tiles of a fresh store, each kind of control storing what the user chose
// (read back from the box on disk), the theme switch, the font previews, the delayed and
// per-visit loads and the partner links through a stand-in for the desktop's opener.

#include "view/desktop/configs/configs_page.h"
#include "core/configs/configs_logic.h"
#include "core/logic/config/config_service_logic.h"
#include "view/desktop/configs/section_card.h"

#include "configs_window_world.h"
#include "testing/image_checks.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using testing_support::HttpReply;

namespace {

// Opens the settings page in a window over a store that has finished loading, and finds its parts
// by object name. Pages, tiles and dialogs are looked up when they are needed, as the page
// rebuilds its content while it is in use.
class ConfigsPageTest : public ConfigsWindowWorld {
protected:
    // The base class comes first because it provides the servers used here. Both lists have an
    // answer before a page is opened, since opening one already requests them.
    void SetUp() override {
        ConfigsWindowWorld::SetUp();
        server.on("GET", "/groups_qrcode", HttpReply::json(R"({"data":[]})"));
        server.on("GET", "/friends", HttpReply::json(friendsReply("https://example.com/a?b=1")));
        // Waits until the whole set of 17 settings is there; a page built earlier could lack
        // tiles.
        configs = start<ConfigServiceLogic>(
            [](ConfigServiceLogic& s) { return s.state().configs.size() == 17; });
    }

    // The logos lie on the download server and the list on the other one, so the tests can tell
    // from the requests which logo a theme fetched. The address goes into the JSON unescaped, so
    // it must not contain quotes or backslashes.
    std::string friendsReply(const std::string& url) {
        const std::string base = downloads.baseUrl();
        return R"({"data":[{"id":1,"name":"甲","description":"伙伴","svgBlack":")" + base +
               R"(/black.svg","svgWhite":")" + base + R"(/white.svg","url":")" + url +
               R"(","state":1}]})";
    }

    // The window owns the page. A second call adds another page over the first, which stays until
    // the test or the window deletes it.
    ConfigsPage* openPage() {
        auto* page = new ConfigsPage(&window);
        page->setGeometry(window.rect());
        page->show();
        settle();
        return page;
    }

    // The shown ones: a rebuild leaves the old cards hidden until they are deleted.
    static QList<SectionCard*> cards(ConfigsPage* page) {
        QList<SectionCard*> shown;
        for (SectionCard* card : page->findChildren<SectionCard*>()) {
            if (card->isVisible()) {
                shown.append(card);
            }
        }
        return shown;
    }

    static QString titleOf(SectionCard* card) {
        return card->findChild<QLabel*>("sectionTitle")->text();
    }

    // Searches anew at each call. Storing a value can rebuild the page, so a tile pointer kept
    // from before a change may belong to content that is about to be deleted.
    static QWidget* tile(ConfigsPage* page, const QString& name) {
        for (QWidget* candidate : page->findChildren<QWidget*>("configTile")) {
            // A rebuild leaves the old tiles hidden until they are deleted.
            if (candidate->isVisible() && candidate->property("configName") == name) {
                return candidate;
            }
        }
        ADD_FAILURE() << "no tile " << name.toStdString();
        return nullptr;
    }

    // A font tile shows a preview in place of the subtitle, so that label's text is taken when
    // there is no subtitle.
    static QString subtitleOf(QWidget* tile) {
        auto* subtitle = tile->findChild<QLabel*>("tileSubtitle");
        return subtitle ? subtitle->text() : tile->findChild<QLabel*>("fontPreview")->text();
    }

    // The stored value, read from the box on disk by a new start.
    vesk::Value stored(const QString& name) {
        restart();
        // The new service fills its state after it is started, so the value is read when all 17
        // settings have arrived. The tests call this after their last click, because it restarts
        // the application state under the page.
        const auto service = start<ConfigServiceLogic>(
            [](ConfigServiceLogic& s) { return s.state().configs.size() == 17; });
        return runTask(service->loadConfig(name))->value;
    }

    // Opens the tile's dialog, replaces the field's text and presses "确定".
    void answerValueDialog(ConfigsPage* page, const QString& name, const QString& text) {
        click(tile(page, name)->findChild<QToolButton*>("configEdit"));
        settle();
        ModalOverlay* dialog = openOverlay();
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>("configValueField");
        // The old text has to go first: typing an empty string changes nothing, so the field would
        // otherwise keep the current value and the empty input could not be tested.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        type(field, text);
        click(buttonIn(dialog, "确定"));
        settle();
        EXPECT_EQ(openOverlay(), nullptr) << "the dialog closes";
    }

    std::shared_ptr<ConfigServiceLogic> configs;
};

TEST_F(ConfigsPageTest, AFreshStoreShowsTwoCardsOfTilesInKeyOrderThenTheFourSections) {
    ConfigsPage* page = openPage();
    QStringList titles;
    for (SectionCard* card : cards(page)) {
        titles.append(titleOf(card));
    }
    EXPECT_EQ(titles,
              QStringList({"通用", "终端", "自定义高亮", "交流群相关", "小伙伴们", "软件版本"}));
    const auto namesIn = [&](int card) {
        QStringList names;
        for (QWidget* shown : cards(page)[card]->findChildren<QWidget*>("configTile")) {
            names.append(shown->property("configName").toString());
        }
        return names;
    };
    // The tiles follow the alphabetical order of their keys within each card, not the order of
    // their translated titles.
    EXPECT_EQ(namesIn(0), QStringList({"font_family", "sftp_download_path", "theme_model"}));
    EXPECT_EQ(namesIn(1),
              QStringList({"font_family_term", "right_click_func", "select_copy",
                           "sftp_auto_follow", "sync_time", "term_auto_close_menu",
                           "term_auto_open_panel", "term_command_tips", "term_font_size"}));
    EXPECT_EQ(subtitleOf(tile(page, "theme_model")), "暗色模式");
    EXPECT_EQ(subtitleOf(tile(page, "right_click_func")), "打开右键菜单");
    EXPECT_EQ(subtitleOf(tile(page, "term_font_size")), "当前值: 16");
    EXPECT_EQ(subtitleOf(tile(page, "select_copy")), "开启");
    auto* version = cards(page)[5]->findChild<QLabel*>("tileSubtitle");
    EXPECT_EQ(version->text(), "2.0.3");
}

TEST_F(ConfigsPageTest, TheSwitchAndTheTextDialogStoreWhatWasChosen) {
    ConfigsPage* page = openPage();
    click(tile(page, "select_copy")->findChild<QWidget*>("configSwitch"));
    // A fresh store has this setting on, so one click turns it off. The tile is looked up at each
    // try, as the click may have led to new ones.
    waitUntil([&] { return subtitleOf(tile(page, "select_copy")) == "关闭"; });
    answerValueDialog(page, "sftp_download_path", "");
    waitUntil([&] { return subtitleOf(tile(page, "sftp_download_path")).isEmpty(); });
    EXPECT_EQ(stored("select_copy"), vesk::Value(false));
    // An empty text is a value like any other: it is stored as an empty string and does not bring
    // back the default.
    EXPECT_EQ(stored("sftp_download_path"), vesk::Value(std::string()));
}

TEST_F(ConfigsPageTest, TheNumberDialogStoresOnlyWhatParsesAsAWholeNumber) {
    ConfigsPage* page = openPage();
    // The rows build on each other on a single page, and the number is what the setting holds
    // after the attempt. " 20 " stores 20, "12a" is refused and leaves 20, "0x10" stores 16, and
    // an empty field leaves 16. The last row is one above the 64-bit limit, so the 5 before it
    // remains.
    const struct {
        const char* typed;
        int64_t stored;
    } cases[] = {
        {" 20 ", 20}, {"12a", 20}, {"0x10", 16},
        {"", 16},     {"-3", -3},  {"0x", -3},
        {"010", 10},  {"+5", 5},   {"9223372036854775808", 5},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.typed);
        answerValueDialog(page, "term_font_size", example.typed);
        const QString expected = QStringLiteral("当前值: %1").arg(example.stored);
        waitUntil([&] { return subtitleOf(tile(page, "term_font_size")) == expected; });
    }
    // The tile shows what is in memory; reading after a restart confirms that the last accepted
    // number reached the disk and the refused one after it did not.
    EXPECT_EQ(stored("term_font_size"), vesk::Value(int64_t(5)));
}

TEST_F(ConfigsPageTest, ADropDownStoresItsIdAndTheLightThemeTakesOverAtOnce) {
    // Starts from the dark theme, so that one step down in the theme list leads to the light one.
    mainThemeModel().set(kDarkThemeModel);
    applyAppTheme(CustomAppTheme::darkTheme());
    ConfigsPage* page = openPage();
    // The dark theme fetches the logo given as svgBlack. The other one must not be requested until
    // the theme changes, so each theme loads just its own picture.
    waitUntil([&] { return !downloads.requests("GET", "/black.svg").empty(); });
    EXPECT_TRUE(downloads.requests("GET", "/white.svg").empty());
    auto* rightClick = tile(page, "right_click_func")->findChild<QComboBox*>("configOptions");
    rightClick->setFocus();
    // An arrow key on the closed list moves to the neighbouring entry and chooses it, without
    // opening the popup.
    QTest::keyClick(rightClick, Qt::Key_Up);
    waitUntil([&] { return subtitleOf(tile(page, "right_click_func")) == "粘贴"; });
    settle();
    auto* theme = tile(page, "theme_model")->findChild<QComboBox*>("configOptions");
    theme->setFocus();
    QTest::keyClick(theme, Qt::Key_Down);
    // Checked without waiting: the theme has changed by the time the key press returns, ahead of
    // the storing that the next line waits for.
    EXPECT_EQ(mainThemeModel().get(), kLightThemeModel);
    waitUntil([&] { return subtitleOf(tile(page, "theme_model")) == "亮色模式"; });
    waitUntil([&] { return !downloads.requests("GET", "/white.svg").empty(); });
    const QImage shot = window.grab().toImage();
    // A point close to the left edge at half height, where the page background shows and no card
    // covers it. It proves that the new colours are painted and not merely set.
    EXPECT_EQ(shot.pixelColor(4, shot.height() / 2),
              CustomAppTheme::lightTheme().scaffoldBackground);
    // What is stored is the option's number and not its text: 1 for "粘贴" here, 2 for "亮色模式" below.
    EXPECT_EQ(stored("right_click_func"), vesk::Value(int64_t(1)));
    EXPECT_EQ(stored("theme_model"), vesk::Value(int64_t(2)));
}

TEST_F(ConfigsPageTest, TheFontPreviewsReadTheStoredChoicesAndFollowANewOne) {
    ConfigsPage* page = openPage();
    // The page reads both choices from the store after it has been built, so they are waited for
    // and not compared at once.
    waitUntil(
        [&] { return page->fontFamily.get() == "默认" && page->fontFamilyTerm.get() == "默认"; });
    EXPECT_TRUE(subtitleOf(tile(page, "font_family")).contains("预览:默认:"));
    // The first installed family stands two entries below the default. The tile and its list are
    // fetched again for each step, because the choice before may have replaced them.
    for (int step = 0; step < 2; ++step) {
        auto* fonts = tile(page, "font_family")->findChild<QComboBox*>("configOptions");
        fonts->setFocus();
        QTest::keyClick(fonts, Qt::Key_Down);
        settle();
    }
    const QString first = QFontDatabase::families().first();
    waitUntil([&] { return page->fontFamily.get() == first; });
    // The preview is rich text, so the family name appears in it escaped: an "&" in the name reads
    // "&amp;".
    EXPECT_TRUE(subtitleOf(tile(page, "font_family")).contains(first.toHtmlEscaped()));
    // The terminal has a font setting of its own, which must not follow the one for the interface.
    EXPECT_EQ(page->fontFamilyTerm.get(), "默认");
}

TEST_F(ConfigsPageTest, ListsLoadThreeSecondsAfterRegistrationAndAtEachVisit) {
    registerLogic();
    // Three loads are expected in all: one from the delay after registration and one for each of
    // the two pages opened. Waiting for each count in turn ties every request to its cause.
    clock->advance(3s);
    waitUntil([&] { return server.requests("GET", "/friends").size() == 1; });
    openPage()->deleteLater();
    waitUntil([&] { return server.requests("GET", "/friends").size() == 2; });
    openPage();
    waitUntil([&] { return server.requests("GET", "/friends").size() == 3; });
    settle();
    // The groups are not waited for above, hence the settling before. They load on the same
    // occasions as the partners, so their count must be three as well.
    EXPECT_EQ(server.requests("GET", "/groups_qrcode").size(), 3u);
}

// A rebuild leaves the old content to be deleted on the next turn of the event loop; a page
// closed before then takes it along, so a list that arrives afterwards reaches neither.
TEST_F(ConfigsPageTest, APageClosedRightAfterARebuildHearsNothingMore) {
    ConfigsPage* page = openPage();
    // Changing the theme makes the page rebuild, which hides the old content and marks it for
    // later deletion.
    mainThemeModel().set(kDarkThemeModel);
    // A direct delete, not deleteLater, because the event loop must not run in between: the old
    // content has to be still waiting when the page goes.
    delete page;
    const auto logic = InstanceRegistry::findOrPut<ConfigsLogic>();
    // Changing both lists notifies whatever is still listening. A listener left over from the page
    // would now reach into deleted widgets.
    logic->state->qrCodes.replace({QRCodeModel{1, QStringLiteral("群"), QString(), 0}});
    logic->state->friends.clear();
    settle();
    EXPECT_TRUE(window.findChildren<ConfigsPage*>().isEmpty());
}

TEST_F(ConfigsPageTest, APartnerClickHandsItsWebAddressToTheOpenerAndRefusesAFileAddress) {
    const QString bin = temp + "/bin";
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile opener(bin + "/xdg-open");
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1/opened'\n").arg(temp).toUtf8());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Its folder goes to the front of PATH so that it is found before the desktop's real xdg-open.
    // The rest stays, as the script and other programs still need it, and the old value is put
    // back at the end.
    qputenv("PATH", bin.toUtf8() + ":" + path);

    ConfigsPage* page = openPage();
    waitUntil([&] { return page->findChild<QWidget*>("partnerLogo") != nullptr; });
    click(page->findChild<QWidget*>("partnerLogo"));
    waitUntil([&] { return QFile::exists(temp + "/opened"); });
    QFile opened(temp + "/opened");
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    // Exactly one line, with the query intact: the address reaches the opener whole and as a
    // single argument.
    EXPECT_EQ(opened.readAll(), "https://example.com/a?b=1\n");

    server.on("GET", "/friends", HttpReply::json(friendsReply("file:///etc/passwd")));
    page = openPage();
    // The visit shows the list it had until the new one arrives: click the new one's logo.
    const auto logic = InstanceRegistry::findOrPut<ConfigsLogic>();
    waitUntil([&] {
        const QList<Friend> friends = logic->state->friends.get();
        return !friends.isEmpty() && friends.front().url == "file:///etc/passwd";
    });
    QWidget* logo = nullptr;
    waitUntil([&] {
        // Logos of the list before may still exist but are hidden, so one that is visible within
        // this page is taken. Clicking an old one would open the web address again.
        for (QWidget* shown : page->findChildren<QWidget*>("partnerLogo")) {
            if (shown->isVisibleTo(page)) {
                logo = shown;
            }
        }
        return logo != nullptr;
    });
    const int entriesBefore = int(errorLog().count("Could not launch"));
    click(logo);
    // The refusal leaves no trace at the opener, so the test waits for its log line. Without that,
    // a file address still on its way could not be told from a refused one.
    waitUntil(
        [&] { return errorLog().count("Could not launch file:///etc/passwd") > entriesBefore; });
    settle();
    // The first read left the position at the end. Going back to the start reads the whole file
    // again, including any line added since.
    opened.seek(0);
    EXPECT_EQ(opened.readAll(), "https://example.com/a?b=1\n") << "nothing more was opened";
    qputenv("PATH", path);
}

}  // namespace

// Where the keys go in the real program under a private X server with a window manager:
// keys typed on the keyboard (xdotool) after a tab opens, after a split, after a dialog
// ends, after a visit to another page and after a press of the note toolbar reach the shell
// or the text without a click into it first, and none lands in a field the user did not
// pick.

#include "cell_match.h"
#include "frame_probe_run.h"

#include "testing/peer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using testing_support::XvfbDisplay;

const std::optional<QString> kOk("ok");

class KeyboardWindow : public ::testing::Test {
protected:
    void SetUp() override {
        x = std::make_unique<XvfbDisplay>(XvfbDisplay::Options{1600, 1000, true});
        if (!x->isRunning()) {
            GTEST_SKIP() << x->error().toStdString();
        }
    }

    // Starts the program; false when its window does not appear.
    bool start() {
        probe = std::make_unique<FrameProbeRun>(*x);
        return probe->window.has_value();
    }

    // Starts the program with a tab of the loopback sshd open in the left pane, on the
    // terminal page, and waits for its prompt.
    bool startWithTab(const testing_support::PeerEnv& sshd) {
        trustLoopbackSshd(sshd);
        return start() &&
               probe->command(QString("term %1 %2 %3 %4")
                                  .arg(QString::fromStdString(sshd.get("HOST")))
                                  .arg(sshd.getInt("PORT"))
                                  .arg(QString::fromStdString(sshd.get("USER")))
                                  .arg(QString::fromStdString(sshd.get("PASSWORD")))) == kOk &&
               probe->waitForAnswer("screen-has $ ", "yes");
    }

    // Types a line on the keyboard, Return included.
    bool typeLine(const QString& text) const {
        return x->xdotool({"type", "--delay", "30", text}) && x->xdotool({"key", "Return"});
    }

    // Clicks the side menu's item of that key.
    bool clickMenuItem(const QString& key) const {
        const std::optional<QRect> item = probe->rect("menu-item " + key);
        return item && x->xdotool({"mousemove", QString::number(item->center().x()),
                                   QString::number(item->center().y()), "click", "1"});
    }

    std::unique_ptr<XvfbDisplay> x;
    std::unique_ptr<FrameProbeRun> probe;
};

TEST_F(KeyboardWindow, KeysReachTheShellOfANewTabAndOfAFreshSplitTabWithoutAClick) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    ASSERT_TRUE(startWithTab(sshd));
    ASSERT_TRUE(typeLine("echo typed-$((6*7))"));
    EXPECT_TRUE(probe->waitForAnswer("screen-has typed-42", "yes"));

    // The first line typed into the split tab echoes without a further key.
    ASSERT_EQ(probe->command("split"), kOk);
    ASSERT_TRUE(probe->waitForAnswer("screen-has-right $ ", "yes"));
    ASSERT_TRUE(typeLine("echo split-$((2*3))"));
    EXPECT_TRUE(probe->waitForAnswer("screen-has-right split-6", "yes"));
    EXPECT_EQ(probe->command("screen-has split-6"), std::optional<QString>("no"));
    // And the screen shows it, still without another key: every cell of the right pane
    // shows ink where its buffer holds a glyph (once the toast of the secret service this
    // machine lacks has gone from above it).
    ASSERT_TRUE(probe->waitForAnswer("toasts", "0"));
    const QImage screen = x->steadyScreenshot();
    const std::optional<QString> cells = probe->command("cells 1");
    ASSERT_TRUE(cells.has_value());
    EXPECT_GT(expectCellsMatch(*cells, screen, "right"), 20);
}

// A dialog opened over the terminal page, and how the user ends it.
struct DialogCase {
    const char* what;
    const char* open;
    // The name of a widget that shows while the dialog does.
    const char* shows;
    void (*end)(const XvfbDisplay& x, const QRect& window);
};

const DialogCase kDialogCases[] = {
    {"the password dialog of a login, ended with Return", "ask-password", "passwordFieldEdit",
     [](const XvfbDisplay& x, const QRect&) {
         x.xdotool({"type", "--delay", "30", "secret"});
         x.xdotool({"key", "Return"});
     }},
    {"the port-forward dialog, ended by a click beside it", "tunnel", "tunnelWidget",
     [](const XvfbDisplay& x, const QRect& window) {
         x.xdotool({"mousemove", QString::number(window.left() + 40),
                    QString::number(window.bottom() - 40), "click", "1"});
     }},
};

TEST_F(KeyboardWindow, AfterADialogEndsTheKeysReachTheShellAgain) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    ASSERT_TRUE(startWithTab(sshd));
    int round = 0;
    for (const DialogCase& c : kDialogCases) {
        ++round;
        ASSERT_EQ(probe->command(c.open), kOk) << c.what;
        QElapsedTimer clock;
        clock.start();
        while (!probe->rect(QString("area %1").arg(c.shows)) && clock.elapsed() < 10000) {
            QThread::msleep(100);
        }
        ASSERT_TRUE(probe->rect(QString("area %1").arg(c.shows))) << c.what;
        c.end(*x, *probe->window);
        ASSERT_TRUE(probe->waitForAnswer(QString("area %1").arg(c.shows), "none", 10000)) << c.what;
        ASSERT_TRUE(typeLine(QString("echo after-%1-$((40+2))").arg(round)));
        EXPECT_TRUE(probe->waitForAnswer(QString("screen-has after-%1-42").arg(round), "yes"))
            << c.what;
    }
}

TEST_F(KeyboardWindow, KeysTypedOnAnotherPageGoIntoNoFieldAndTheTerminalTakesThemBack) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    ASSERT_TRUE(startWithTab(sshd));
    const std::optional<QString> terminal = probe->command("focus");
    ASSERT_TRUE(terminal.has_value());
    int round = 0;
    for (const char* page : {"hosts", "note", "setting"}) {
        ++round;
        ASSERT_TRUE(clickMenuItem(page)) << page;
        QElapsedTimer clock;
        clock.start();
        while (probe->command("focus") == terminal && clock.elapsed() < 10000) {
            QThread::msleep(100);
        }
        const std::string onPage = probe->command("focus").value_or("").toStdString();
        EXPECT_EQ(onPage.find("QLineEdit"), std::string::npos) << page << ": " << onPage;
        ASSERT_TRUE(x->xdotool({"type", "--delay", "30", "qzx"})) << page;
        // Back on the terminal page the shell has the keys again; the line's echo also
        // shows that the keys typed before it have all been handled.
        ASSERT_TRUE(clickMenuItem("term")) << page;
        ASSERT_TRUE(probe->waitForAnswer("focus", *terminal)) << page;
        ASSERT_TRUE(typeLine(QString("echo back-%1-$((40+2))").arg(round)));
        EXPECT_TRUE(probe->waitForAnswer(QString("screen-has back-%1-42").arg(round), "yes"))
            << page;
        EXPECT_EQ(probe->command("field menuSearch").value_or("").toStdString(), "text []")
            << page << ", " << onPage;
        EXPECT_EQ(probe->command("screen-has qzx"), std::optional<QString>("no")) << page;
    }
}

TEST_F(KeyboardWindow, ThePressOfANoteToolbarButtonLeavesTheKeysInTheText) {
    ASSERT_TRUE(start()) << "no Korvane window appeared";
    ASSERT_EQ(probe->command("note-rich"), kOk);
    ASSERT_TRUE(probe->waitForAnswer("note-text", "text []"));
    ASSERT_TRUE(x->xdotool({"type", "--delay", "30", "abc"}));
    ASSERT_TRUE(probe->waitForAnswer("note-text", "text [abc]"));
    for (const char* button : {"加粗", "有序列表", "斜体"}) {
        const std::optional<QRect> tool = probe->rect(QString("tool ") + button);
        ASSERT_TRUE(tool.has_value()) << button;
        ASSERT_TRUE(x->xdotool({"mousemove", QString::number(tool->center().x()),
                                QString::number(tool->center().y()), "click", "1"}));
        const std::optional<QString> before = probe->command("note-text");
        ASSERT_TRUE(before.has_value());
        ASSERT_TRUE(x->xdotool({"type", "--delay", "30", "x"}));
        QString after = *before;
        after.insert(after.size() - 1, 'x');
        EXPECT_TRUE(probe->waitForAnswer("note-text", after, 10000))
            << button << ": " << probe->command("note-text").value_or("").toStdString() << ", "
            << probe->command("focus").value_or("").toStdString();
    }
}

}  // namespace

// Where the keys go in the real program under a private X server with a window manager:
// keys typed on the keyboard (xdotool) while a tab connects, after a tab opens, after a
// split, after a dialog ends, after the side panel's buttons and dialogs, after a visit to
// another page and after a press of the note toolbar reach the shell (of the pane the user
// typed in) or the text without a click into it first, and none lands in a field the user
// did not pick.

#include "cell_match.h"
#include "window_test.h"

#include "testing/peer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testing_support::XvfbDisplay;

const std::optional<QString> kOk("ok");

class KeyboardWindow : public ManagedWindowTest {
protected:
    // Types a line on the keyboard, Return included.
    bool typeLine(const QString& text) const {
        return x->xdotool({"type", "--delay", "30", text}) && x->xdotool({"key", "Return"});
    }

    // What `ask` answers once it answers something; nothing after ten seconds.
    template <class Ask>
    static auto eventually(Ask ask) -> decltype(ask()) {
        QElapsedTimer clock;
        clock.start();
        auto answer = ask();
        while (!answer && clock.elapsed() < 10000) {
            QThread::msleep(100);
            answer = ask();
        }
        return answer;
    }

    // The rectangle a command answers ("area <name>", "cell <row> <column>", ...) once what
    // it names shows.
    std::optional<QRect> waitForRect(const QString& query) const {
        return eventually([&] { return probe->rect(query); });
    }

    // The rectangle once it shows and has stopped moving (a side panel slides open).
    std::optional<QRect> steadyRect(const QString& query) const {
        std::optional<QRect> before = waitForRect(query);
        for (int attempt = 0; attempt < 50 && before; ++attempt) {
            QThread::msleep(200);
            const std::optional<QRect> now = probe->rect(query);
            if (now == before) {
                break;
            }
            before = now;
        }
        return before;
    }

    // Where the visible button with this text lies, once it shows.
    std::optional<QPoint> waitForButton(const QString& text) const {
        return eventually([&] { return probe->locate(text); });
    }

    // Clicks the middle of what the command names, with that mouse button, once it shows.
    bool clickOn(const QString& query, const char* button = "1") const {
        const std::optional<QRect> rect = steadyRect(query);
        return rect && x->xdotool({"mousemove", QString::number(rect->center().x()),
                                   QString::number(rect->center().y()), "click", button});
    }

    // Clicks the side menu's item of that key.
    bool clickMenuItem(const QString& key) const { return clickOn("menu-item " + key); }

    // Waits until the keyboard has left `widget` (a "focus" answer) for another one.
    std::string focusAfter(const std::optional<QString>& widget) const {
        QElapsedTimer clock;
        clock.start();
        while (probe->command("focus") == widget && clock.elapsed() < 10000) {
            QThread::msleep(100);
        }
        return probe->command("focus").value_or("").toStdString();
    }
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
        const std::string onPage = focusAfter(terminal);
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

// A road to a new tab of a stored host, and whether its login asks for the password first.
struct TypeAheadCase {
    const char* what;
    // A row of the hosts table, else the tab strip's "+" and the quick-connect list.
    bool throughTable;
    bool asksPassword;
};

const TypeAheadCase kTypeAheadCases[] = {
    {"the tab strip's + with a stored password", false, false},
    {"the tab strip's + with the password dialog between", false, true},
    {"a row of the hosts table with a stored password", true, false},
    {"a row of the hosts table with the password dialog between", true, true},
};

// The line is typed at once, while the tab still connects: it runs whole once the shell is
// up, never its tail without its head. A password typed into the dialog goes to the dialog.
TEST_F(KeyboardWindow, ALineTypedWhileATabConnectsRunsWholeInItsShell) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    const QString password = QString::fromStdString(sshd.get("PASSWORD"));
    const QString address =
        QString("%1@%2:%3")
            .arg(QString::fromStdString(sshd.get("USER")), QString::fromStdString(sshd.get("HOST")))
            .arg(sshd.getInt("PORT"));
    for (const TypeAheadCase& c : kTypeAheadCases) {
        // Each road starts from a program with that one host.
        probe.reset();
        QDir(QDir::homePath() + "/Documents/Korvane").removeRecursively();
        trustLoopbackSshd(sshd);
        ASSERT_TRUE(start()) << c.what;
        ASSERT_EQ(probe->command("host early default " + address + " early"), kOk) << c.what;
        if (!c.asksPassword) {
            ASSERT_EQ(probe->command("password early " + password), kOk) << c.what;
        }
        const auto answerPassword = [&] {
            return !c.asksPassword ||
                   (waitForRect("area loginPromptField") && typeLine(password) &&
                    probe->waitForAnswer("area loginPromptField", "none", 10000));
        };
        ASSERT_TRUE(clickOn("cell 0 2")) << c.what;
        if (!c.throughTable) {
            // The tab strip is there once a tab is: the first one comes from the table.
            ASSERT_TRUE(answerPassword()) << c.what;
            ASSERT_TRUE(probe->waitForAnswer("screen-has $ ", "yes")) << c.what;
            ASSERT_TRUE(clickOn("area termTabAdd")) << c.what;
            ASSERT_TRUE(clickOn("area fastConnection:early")) << c.what;
        }
        ASSERT_TRUE(answerPassword()) << c.what;
        ASSERT_TRUE(x->xdotool({"type", "--delay", "25", "echo early-keys-$((40+2))"}));
        ASSERT_TRUE(x->xdotool({"key", "Return"}));
        EXPECT_TRUE(probe->waitForAnswer("screen-has early-keys-42", "yes")) << c.what;
        EXPECT_EQ(probe->command("screen-has not found"), std::optional<QString>("no")) << c.what;
        EXPECT_EQ(probe->command("screen-has " + password), std::optional<QString>("no")) << c.what;
    }
}

// The side panel's buttons and dialogs, each followed by a line typed without a click: the
// send of a quick command with a parameter, the close of the transfer queue, and a new
// folder made from the file list's own menu.
TEST_F(KeyboardWindow, AfterTheSidePanelsButtonsAndDialogsTheKeysReachTheShell) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    ASSERT_TRUE(startWithTab(sshd));
    ASSERT_EQ(probe->command("command c1 参数 echo sent-{[$名称]}"), kOk);
    ASSERT_EQ(probe->command("panel 2"), kOk);
    ASSERT_TRUE(steadyRect("area commandPage"));
    // Once the toasts (the secret service this machine lacks) have gone from above the panel.
    ASSERT_TRUE(probe->waitForAnswer("toasts", "0"));
    ASSERT_TRUE(clickOn("area commandRow"));
    ASSERT_TRUE(clickOn("area commandParamInput"));
    ASSERT_TRUE(x->xdotool({"type", "--delay", "30", "abc"}));
    ASSERT_TRUE(clickOn("area sendCurrentButton"));
    ASSERT_TRUE(probe->waitForAnswer("area useCommand", "none", 10000));
    ASSERT_TRUE(typeLine("echo road-1-$((40+2))"));
    EXPECT_TRUE(probe->waitForAnswer("screen-has road-1-42", "yes")) << "the command's send";
    EXPECT_EQ(probe->command("screen-has sent-abc"), std::optional<QString>("yes"));

    // A click into the queue's list, then its close button.
    ASSERT_EQ(probe->command("panel 1"), kOk);
    ASSERT_TRUE(clickOn("area sftpTransfers"));
    ASSERT_TRUE(clickOn("area transferRows"));
    ASSERT_TRUE(clickOn("area transferClose"));
    ASSERT_TRUE(typeLine("echo road-2-$((40+2))"));
    EXPECT_TRUE(probe->waitForAnswer("screen-has road-2-42", "yes")) << "the transfer queue";

    // The file list's own menu, on its first row.
    ASSERT_TRUE(clickOn("area sftpFileList", "3"));
    ASSERT_TRUE(clickOn("menu-entry 新建文件夹"));
    const QString folder = QString("kv-keys-%1").arg(QCoreApplication::applicationPid());
    const std::optional<QPoint> create = waitForButton("创建");
    ASSERT_TRUE(create.has_value());
    ASSERT_TRUE(x->xdotool({"type", "--delay", "30", folder}));
    ASSERT_TRUE(x->xdotool(
        {"mousemove", QString::number(create->x()), QString::number(create->y()), "click", "1"}));
    ASSERT_TRUE(probe->waitForAnswer("locate 创建", "none", 10000));
    ASSERT_TRUE(typeLine("rmdir " + folder + " ; echo road-3-$((40+2))"));
    EXPECT_TRUE(probe->waitForAnswer("screen-has road-3-42", "yes")) << "the new folder";
}

TEST_F(KeyboardWindow, AMenuClickWithTheQuickConnectPanelOpenPutsNoKeyIntoTheSearchField) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    ASSERT_TRUE(startWithTab(sshd));
    const std::optional<QString> terminal = probe->command("focus");
    ASSERT_TRUE(clickOn("area termTabAdd"));
    ASSERT_TRUE(waitForRect("area fastConnectOverlay"));
    ASSERT_TRUE(clickMenuItem("hosts"));
    const std::string onPage = focusAfter(terminal);
    EXPECT_EQ(onPage.find("QLineEdit"), std::string::npos) << onPage;
    ASSERT_TRUE(x->xdotool({"type", "--delay", "30", "qzx"}));
    ASSERT_TRUE(clickMenuItem("term"));
    ASSERT_TRUE(probe->waitForAnswer("focus", *terminal));
    ASSERT_TRUE(typeLine("echo back-$((40+2))"));
    EXPECT_TRUE(probe->waitForAnswer("screen-has back-42", "yes"));
    EXPECT_EQ(probe->command("field menuSearch").value_or("").toStdString(), "text []") << onPage;
    EXPECT_EQ(probe->command("screen-has qzx"), std::optional<QString>("no"));
}

TEST_F(KeyboardWindow, BackOnTheTerminalPageTheKeysGoToThePaneThatHadThem) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    ASSERT_TRUE(startWithTab(sshd));
    ASSERT_EQ(probe->command("split"), kOk);
    ASSERT_TRUE(probe->waitForAnswer("screen-has-right $ ", "yes"));
    ASSERT_TRUE(typeLine("echo right-$((1+1))"));
    ASSERT_TRUE(probe->waitForAnswer("screen-has-right right-2", "yes"));
    const std::optional<QString> right = probe->command("focus");
    // The split folded the side menu away; its button in the left strip opens it again.
    ASSERT_TRUE(clickOn("area termTabMenu"));
    for (const char* page : {"hosts", "note"}) {
        ASSERT_TRUE(clickMenuItem(page)) << page;
        focusAfter(right);
        ASSERT_TRUE(clickMenuItem("term")) << page;
        ASSERT_TRUE(typeLine(QString("echo again-%1-$((40+2))").arg(page)));
        EXPECT_TRUE(probe->waitForAnswer(QString("screen-has-right again-%1-42").arg(page), "yes"))
            << page << ": " << probe->command("focus").value_or("").toStdString();
        EXPECT_EQ(probe->command(QString("screen-has again-%1").arg(page)),
                  std::optional<QString>("no"))
            << page;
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

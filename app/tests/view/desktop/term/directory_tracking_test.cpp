// Directory tracking: the cd command word of a command line, where its argument leads, the
// server-side test with its quoting, and the pane following real cd commands typed into
// live tabs as the fixture's user (not root), folders with blanks, quotes and a command
// substitution in their names included.

#include "pane_world.h"

#include "core/term/directory_tracking.h"
#include "core/term/terminal_text.h"
#include "view/desktop/term/term_widget.h"

#include "vantle/terminal.h"

#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

TEST(DirectoryTracking, OnlyTheLastCdCommandWordCounts) {
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"user@host:~$ cd /var/log", "/var/log"},
        {"cd ~/src", "~/src"},
        {"$ cd", ""},
        {"$ cd   ", ""},
        {"$ cd\t/tmp", "/tmp"},
        {"abcd:/home/u$ cd /tmp", "/tmp"},  // a prompt holding "cd" inside a word
        {"abcd-db:~$ ls -l", std::nullopt},
        {"$ cdrom x", std::nullopt},
        {"$ abc-cd /x", std::nullopt},
        {"$ cd/tmp", std::nullopt},
        {"$ cd dir; ls", "dir;"},  // the argument runs to the next blank
        {"$ cd /tmp;cd log", "log"},
        {"$ cd /a && cd b", "b"},
        {"$ (cd /opt && make)", "/opt"},
        {"$ make&&cd build", "build"},
        {"$ ls|cd x", "x"},
        {"$ echo a;cd", ""},
        {"", std::nullopt},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(cdArgument(line), expected);
    }
}

TEST(DirectoryTracking, AnArgumentLeadsFromTheKnownDirectory) {
    const QString home = QStringLiteral("/home/u");
    struct Case {
        QString base;
        QString argument;
        QString target;
    };
    const Case cases[] = {
        {"/var/log", "..", "/var"},
        {"/var", "..", "/"},
        {"/", "..", "/"},
        {"/a", "../..", "/"},
        {"/var/log", "../tmp/./x/", "/var/tmp/x"},
        {"/usr/", "bin", "/usr/bin"},
        {"/", "etc", "/etc"},
        {"/a/b", "c//d", "/a/b/c/d"},
        {"/a b", "x", "/a b/x"},
        {"/a", "~x", "/a/~x"},
        {"/x", "/opt/../tmp", "/opt/../tmp"},  // absolute: as typed
        {"/x", "/var/", "/var/"},
        {"/x", "", "/home/u"},  // cd alone: home
        {"/x", "~", "/home/u"},
        {"/x", "~/src", "/home/u/src"},
        {"/x", "~/", "/home/u/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.base + " + " + c.argument).toStdString());
        EXPECT_EQ(cdTarget(c.base, c.argument, home), c.target);
    }
    EXPECT_EQ(directoryTestCommand("/a b/it's"),
              R"(test -d '/a b/it'\''s' && echo "0" || echo "1")");
    EXPECT_EQ(directoryTestCommand("/$(touch x)"),
              R"(test -d '/$(touch x)' && echo "0" || echo "1")");
}

TEST(DirectoryTracking, TheCommandLineIsTheLastLogicalLineWithText) {
    vantle::Terminal terminal;
    terminal.resize(20, 8, 0, 0);
    EXPECT_EQ(commandLineOf(terminal.buffer()), "");
    writeTerminal(terminal, "$ ls\r\nx\r\n$ cd /a/long/path/that/wraps   \r\n   \r\n\r\n");
    EXPECT_EQ(commandLineOf(terminal.buffer()), "$ cd /a/long/path/that/wraps");
    // Cells never written are left out, not read as blanks.
    writeTerminal(terminal, "ab\033[5Ccd x");
    EXPECT_EQ(commandLineOf(terminal.buffer()), "abcd x");
}

class DirectoryTrackingLive : public PaneWorld {
protected:
    void SetUp() override {
        PaneWorld::SetUp();
        if (IsSkipped()) {
            return;
        }
        home = qsshd("HOME_DIR");
        folder = QString::fromStdString(remoteFile("cd"));
        for (const char* sub : {"log", "tmp/x", "a b/x", "q'uote", "$(touch PWNED)/x"}) {
            fs::create_directories(folder.toStdString() + "/" + sub);
        }
        fs::remove(pwned());
        tab = open(passwordHost("cd"));
        ASSERT_TRUE(waitForPrompt(*tab));
        showPanes();
        typeLine(*tab, QStringLiteral("PS1='KV:\\w\\$ '"));
        ASSERT_TRUE(waitForScreen(*tab, QStringLiteral("KV:")));
    }

    void TearDown() override {
        if (!folder.isEmpty()) {
            fs::remove_all(folder.toStdString());
        }
        PaneWorld::TearDown();
    }

    // Types the command into the pane and presses Enter once the shell has echoed it; then
    // waits for the next prompt (holding `prompt`) and for tracking to settle.
    void enter(const QString& command, const QString& prompt = QStringLiteral("KV:")) {
        const qsizetype prompts = screen(*tab).count(prompt);
        QTest::keyClicks(view(), command);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return commandLineOf(tab->terminal->buffer()).endsWith(command); }, 30000))
            << screen(*tab).toStdString();
        press(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return screen(*tab).count(prompt) > prompts && tab->isTrackingIdle(); }, 30000))
            << screen(*tab).toStdString();
    }

    // Where a command run by the test on the server, or by the shell, would leave the file.
    std::string pwned() const { return home.toStdString() + "/PWNED"; }

    QString home;
    QString folder;
    std::shared_ptr<TermModel> tab;
};

TEST_F(DirectoryTrackingLive, FollowsCdUpToTheRootAndFromHome) {
    struct Step {
        QString command;
        QString tracked;
    };
    const Step steps[] = {
        {"cd /var/log", "/var/log"},
        {"cd ..", "/var"},
        {"cd ..", "/"},
        {"cd ..", "/"},
        {"cd " + folder + "/log", folder + "/log"},
        {"cd ../tmp/./x/", folder + "/tmp/x"},
        {"cd /opt/../tmp", "/opt/../tmp"},
        {"cd ~", home},
        {"cd /tmp", "/tmp"},
        {"cd", home},
        {"cd ~/", home + "/"},
        {"cd /no-such-folder-" + QString::number(getpid()), home + "/"},
        {"cd tmp; ls", home + "/"},  // the argument is "tmp;"
        {"cd /tmp; cd /var/log", "/var/log"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command.toStdString());
        enter(step.command);
        EXPECT_EQ(tab->currentPath.get(), step.tracked);
    }

    // Two Enters in quick succession: the second works from where the first leads.
    typeLine(*tab, QStringLiteral("clear"));
    // Cleared before the prompts are counted, or the count would be taken from the old screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen(*tab).count("KV:") == 1; }, 30000))
        << screen(*tab).toStdString();
    QTest::keyClicks(view(), QStringLiteral("cd /usr"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return commandLineOf(tab->terminal->buffer()).endsWith("cd /usr"); }, 30000));
    press(Qt::Key_Return);
    enter(QStringLiteral("cd bin"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->isTrackingIdle(); }, 30000));
    EXPECT_EQ(tab->currentPath.get(), "/usr/bin");
}

TEST_F(DirectoryTrackingLive, NamesWithBlanksQuotesAndCommandsReachTheTestAsOneWord) {
    // Directories known from the shell's pwd, as the tab would have them.
    tab->currentPath.set(folder + "/a b");
    enter(QStringLiteral("cd x"));
    EXPECT_EQ(tab->currentPath.get(), folder + "/a b/x");

    tab->currentPath.set(folder + "/$(touch PWNED)");
    enter(QStringLiteral("cd x"));
    EXPECT_EQ(tab->currentPath.get(), folder + "/$(touch PWNED)/x");

    // A quote in the typed argument: the shell waits for its closing quote, tracking does not.
    tab->currentPath.set(folder);
    const qsizetype prompts = screen(*tab).count("KV:");
    QTest::keyClicks(view(), QStringLiteral("cd q'uote"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return commandLineOf(tab->terminal->buffer()).endsWith("cd q'uote"); }, 30000));
    press(Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return tab->currentPath.get() == folder + "/q'uote"; }, 30000));
    press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen(*tab).count("KV:") > prompts; }, 30000));

    // Nothing ran the command of the folder's name, on the server or in the shell.
    EXPECT_FALSE(fs::exists(pwned()));
    for (const auto& entry : fs::recursive_directory_iterator(folder.toStdString())) {
        EXPECT_NE(entry.path().filename(), "PWNED") << entry.path();
    }
}

TEST_F(DirectoryTrackingLive, APromptHoldingCdAndAFullScreenProgramAreReadRight) {
    typeLine(*tab, QStringLiteral("PS1='abcd:\\w\\$ '"));
    ASSERT_TRUE(waitForScreen(*tab, QStringLiteral("abcd:")));
    enter(QStringLiteral("cd /tmp"), QStringLiteral("abcd:"));
    EXPECT_EQ(tab->currentPath.get(), "/tmp");
    enter(QStringLiteral("ls -d ."), QStringLiteral("abcd:"));
    EXPECT_EQ(tab->currentPath.get(), "/tmp");

    // In vim the last line with text is vim's own command line, not the shell's prompt.
    typeLine(*tab, QStringLiteral("vim -u NONE -N"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->terminal->isUsingAltBuffer(); }, 30000));
    QTest::keyClicks(view(), QStringLiteral(": cd /var"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return commandLineOf(tab->terminal->buffer()) == ": cd /var"; }, 30000))
        << fromTerminalText(tab->terminal->buffer().getText()).toStdString();
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->currentPath.get() == "/var"; }, 30000));
    QTest::keyClicks(view(), QStringLiteral(":q!"));
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->terminal->isUsingAltBuffer(); }, 30000));
}

}  // namespace

// The send dialog against three bash shells of the loopback sshd, with bracketed paste on:
// "发送到全部窗口" runs the command once in every tab, left pane first.

#include "commands_world.h"

#include "view/desktop/command/command_dialogs.h"
#include "view/desktop/command/use_command.h"

#include "vantle/terminal.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using LiveSendDialog = CommandsWorldOf<SshdTermWorld>;

// Gives an empty list while the file cannot be opened, so a poll may call it before any shell has
// created the file. Skipping empty parts drops the piece behind the last line end: "11\n12\n"
// gives two lines, not three.
QStringList fileLines(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TEST_F(LiveSendDialog, EveryWindowRunsTheCommandOnceInEachShellLeftPaneFirst) {
    const auto host = passwordHost("live");
    const auto left1 = open(host);
    const auto left2 = open(host);
    const auto right = open(host, PaneSide::Right);
    QStringList pids;
    for (const auto& tab : {left1, left2, right}) {
        ASSERT_TRUE(waitForScreen(*tab, kPrompt)) << screen(*tab).toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tab->terminal->bracketedPasteMode(); }, 10000));
        // The typed line appears on the screen as "echo PID=$$=" behind the prompt, so "PID=" at
        // the start of a line is found in the shell's output and not in the echo. The closing "="
        // marks the end of the number; without it a half-received pid would match.
        typeLine(*tab, QStringLiteral("echo PID=$$="));
        ASSERT_TRUE(waitForScreen(*tab, QStringLiteral("\nPID=")));
        const auto match = QRegularExpression(QStringLiteral("\nPID=(\\d+)=")).match(screen(*tab));
        ASSERT_TRUE(match.hasMatch());
        pids.append(match.captured(1));
    }
    const std::string file = remoteFile("command_pids");
    // The command appends, so a file left by an earlier run would add foreign pids to the count.
    std::remove(file.c_str());

    const QString code = QStringLiteral("echo $$ >> {[$文件]}");
    InstanceRegistry::findOrPut<CommandLogic>()->state->usingCommand.set(
        std::make_shared<CommandModel>(QStringLiteral("c"), QStringLiteral("pid"), code,
                                       CommandModel::parseCodeParams(code),
                                       QStringLiteral("2024-01-01 00:00:00")));
    openUseCommand();
    flush();
    auto* dialog = dialogOf<UseCommand>();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->inputs().at(0), QString::fromStdString(file));
    // Captures just the lines this process prints during the click. What the shells write goes
    // into the file.
    testing::internal::CaptureStdout();
    QTest::mouseClick(dialog->sendAllButton(), Qt::LeftButton);
    const QString console = QString::fromStdString(testing::internal::GetCapturedStdout());

    // The wait asks for at least three lines, not exactly three: a command run twice then ends the
    // wait and fails in the comparison below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileLines(file).size() >= 3; }, 30000));
    // Each shell's prompt back after the command's echo: nothing more is coming.
    const QString fileName = QStringLiteral("command_pids");
    for (const auto& tab : {left1, left2, right}) {
        // A prompt at the end is not enough, because the one after the PID line would already
        // satisfy it. The file name has to stand below the last "PID=" as well, which means this
        // tab has received the command.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QString text = screen(*tab);
                return text.endsWith(kPrompt) &&
                       text.lastIndexOf(fileName) > text.lastIndexOf(QStringLiteral("PID="));
            },
            30000))
            << screen(*tab).toStdString();
    }
    QStringList lines = fileLines(file);
    // The three shells run at the same time, so the order of their lines in the file is open.
    // Sorting both sides removes the order but keeps duplicates: a pid written twice still fails.
    lines.sort();
    QStringList expected = pids;
    expected.sort();
    EXPECT_EQ(lines, expected) << "each shell's pid once";
    std::remove(file.c_str());

    QStringList order;
    for (const QString& line : console.split(u'\n')) {
        if (line.startsWith("Key: ")) {
            // Cuts the tab's id out of the printed line: "Key: ab, ..." becomes "Key: ab" at the
            // first comma, and dropping the five characters of "Key: " leaves "ab".
            order.append(line.section(u',', 0, 0).mid(5));
        }
    }
    // The sending order is read from the console because the file cannot show it.
    EXPECT_EQ(order, QStringList({left1->id, left2->id, right->id}));
    EXPECT_EQ(topDialog(), nullptr);
}

}  // namespace

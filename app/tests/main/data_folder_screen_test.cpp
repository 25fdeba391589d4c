// The real program on a data folder it cannot use: started a second time on the folder of a
// running one, and on a folder that cannot be written. Each start stops with a dialog that
// names the folder and why, and the program exits once the dialog is closed, instead of
// showing a page with no records.

#include "window_test.h"

#include "testing/small_tmpfs.h"
#include "testing/xvfb_display.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testing_support::XvfbDisplay;

using DataFolderScreen = WindowTest;

const QString kStopDialog = QStringLiteral("^Korvane 无法启动$");

QString dataFolder() {
    return QDir::homePath() + "/Documents/Korvane";
}

void startProgram(QProcess& program, const XvfbDisplay& x) {
    program.setProcessEnvironment(x.environment());
    program.setWorkingDirectory(QDir::currentPath());
    program.start(KORVANE_BINARY, {});
}

void stopProgram(QProcess& program) {
    program.terminate();
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished();
    }
}

struct StoppedStart {
    QString printed;
    int exitCode = 0;
};

// Waits for the dialog that stops the start, closes it from the keyboard and waits for the
// program to end. A key that reaches the dialog before it has given its button the focus
// does nothing, so the key is pressed again until the program ends.
std::optional<StoppedStart> closeTheStopDialog(const XvfbDisplay& x, QProcess& program) {
    if (!x.waitForWindow(kStopDialog, 20000)) {
        return std::nullopt;
    }
    for (int attempt = 0; attempt < 20 && program.state() != QProcess::NotRunning; ++attempt) {
        x.xdotool({"search", "--onlyvisible", "--name", kStopDialog, "windowfocus", "--sync", "key",
                   "Return"});
        program.waitForFinished(1000);
    }
    if (program.state() != QProcess::NotRunning) {
        return std::nullopt;
    }
    return StoppedStart{QString::fromUtf8(program.readAllStandardOutput()), program.exitCode()};
}

TEST_F(DataFolderScreen, ASecondStartOnTheSameFolderSaysKorvaneIsRunningAndExits) {
    QProcess first;
    startProgram(first, *x);
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(x->waitForWindow("^Korvane$", 20000)) << "the first start shows no window";

    QProcess second;
    startProgram(second, *x);
    ASSERT_TRUE(second.waitForStarted(5000));
    const std::optional<StoppedStart> stopped = closeTheStopDialog(*x, second);
    ASSERT_TRUE(stopped) << "the second start showed no dialog, or did not end after it";
    EXPECT_TRUE(stopped->printed.contains(QStringLiteral("Korvane 已在运行，数据目录：") +
                                          dataFolder() + "\n"))
        << stopped->printed.toStdString();
    EXPECT_EQ(stopped->exitCode, 1);
    // The first program keeps its boxes and runs on.
    EXPECT_EQ(first.state(), QProcess::Running);
    stopProgram(first);
}

TEST_F(DataFolderScreen, AFolderThatCannotBeWrittenStopsTheStartWithTheReason) {
    const testing_support::SmallTmpfs folder(dataFolder().toStdString(), 1024 * 1024);
    if (!folder.mounted()) {
        GTEST_SKIP() << folder.refusal();
    }
    // A box that is there but cannot be opened for writing.
    QFile hosts(dataFolder() + "/hosts.vesk");
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
    hosts.close();
    ASSERT_TRUE(folder.makeReadOnly());

    QProcess program;
    startProgram(program, *x);
    ASSERT_TRUE(program.waitForStarted(5000));
    const std::optional<StoppedStart> stopped = closeTheStopDialog(*x, program);
    ASSERT_TRUE(stopped) << "the start showed no dialog, or did not end after it";
    EXPECT_TRUE(stopped->printed.contains(QStringLiteral("无法打开数据目录 ") + dataFolder() +
                                          QStringLiteral("：")))
        << stopped->printed.toStdString();
    EXPECT_TRUE(stopped->printed.contains(QStringLiteral("Read-only file system")))
        << stopped->printed.toStdString();
    EXPECT_EQ(stopped->exitCode, 1);
}

}  // namespace

// The file, process and opener helpers against the real file system and real processes;
// the desktop's opener is a fake xdg-open on PATH that logs the arguments it receives.

#include "core/common/util/file_util.h"
#include "core/common/util/process_util.h"

#include "event_loop.h"
#include "qt_printers.h"
#include "task_runner.h"
#include "testing/files.h"
#include "testing/private_home.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace {

QString root() {
    return QString::fromStdString(testing_support::testRoot().string());
}

// An ASSERT in here ends this helper, not the test that called it, though the failure is still
// recorded.
void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The file is closed before it becomes executable, as Linux refuses to run a file that is
    // still open for writing.
    if (executable) {
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

QByteArray readFile(const QString& path) {
    return QByteArray::fromStdString(testing_support::readFile(path.toStdString()));
}

// What the task made by `start` prints; the task starts running as soon as it is made.
template <class Start>
QString printedBy(Start start) {
    // The capture begins before the task is made; text printed before the task first waits would
    // otherwise be missed.
    testing::internal::CaptureStdout();
    runTask(start());
    return QString::fromStdString(testing::internal::GetCapturedStdout());
}

TEST(FileHelpers, CopyFileCopiesOverwritesAndReportsMissingSources) {
    const QString source = root() + "/source.bin";
    const QString target = root() + "/target.bin";
    // The length is given because the array would otherwise end at the NUL: 5 + 1 + 5 = 11 bytes.
    writeFile(source, QByteArray("fresh\0bytes", 11));
    // Longer than the new content (26 bytes against 11), so a copy that overwrites without cutting
    // the file short would leave a tail.
    writeFile(target, "an older and longer target");

    EXPECT_EQ(printedBy([&] { return copyFile(source, target); }),
              "文件已成功复制到: " + target + "\n");
    EXPECT_EQ(readFile(target), QByteArray("fresh\0bytes", 11));

    EXPECT_EQ(printedBy([&] { return copyFile(root() + "/none", target); }),
              "源文件不存在: " + root() + "/none\n");
    EXPECT_EQ(printedBy([&] { return copyFile(root(), target); }), "源文件不存在: " + root() + "\n")
        << "a folder is no source file";
    // Neither of the two refused copies touched the target.
    EXPECT_EQ(readFile(target), QByteArray("fresh\0bytes", 11));

    // A target folder that does not exist is reported in print; an exception would leave printedBy
    // and fail the test.
    const QString printed =
        printedBy([&] { return copyFile(source, root() + "/no/such/folder/t"); });
    EXPECT_TRUE(printed.startsWith("复制文件时发生错误: ")) << printed.toStdString();
}

TEST(FileHelpers, EnsureDirectoryExistsCreatesParentsAndRaisesWhenItCannot) {
    const QString nested = root() + "/a/b/c";
    EXPECT_EQ(printedBy([&] { return ensureDirectoryExists(nested); }),
              "Directory created at: " + nested + "\n");
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_EQ(printedBy([&] { return ensureDirectoryExists(nested); }),
              "Directory already exists: " + nested + "\n");

    // A plain file in the middle of the path can't be turned into a folder. Unlike copyFile, this
    // helper raises its failure, so a caller can't go on without the folder.
    writeFile(root() + "/plain", "x");
    EXPECT_THROW(runTask(ensureDirectoryExists(root() + "/plain/sub")), std::runtime_error);
}

TEST(ProcessHelpers, StartExternalAppPrintsItsOutputAsItArrives) {
    // The first chunk ends inside the two-byte "é" and the three-byte "你".
    const QString program = root() + "/an app; echo injected";
    // The script first stores its own process id for the wait below. It then prints octal bytes in
    // three pieces: é is \303 \251 and 你 is \344 \275 \240, each cut by a pause so that its bytes
    // arrive in separate reads. A decoder that treats each read by itself would print replacement
    // characters.
    writeFile(program,
              "#!/bin/sh\necho $$ > '" + program.toUtf8() +
                  ".pid'\nprintf 'caf\\303'\nsleep 0.3\nprintf '\\251 \\344\\275'\nsleep 0.3\n"
                  "printf '\\240\\345\\245\\275\\n'\n",
              true);
    testing::internal::CaptureStdout();
    runTask(startExternalApp(program));
    // Gone means reaped, and the process object reads what is left in the pipe in the same
    // turn of the loop as it reaps.
    const auto programGone = [&] {
        // The file can be missing or still empty on the first turns, so an empty id counts as not
        // gone yet. Signal 0 delivers nothing and just asks whether the process exists; a process
        // that has ended but was not reaped still does, so ESRCH means reaped.
        const QByteArray pid = readFile(program + ".pid").trimmed();
        return !pid.isEmpty() && kill(pid_t(pid.toLongLong()), 0) != 0 && errno == ESRCH;
    };
    const bool gone = spinUntil(programGone);
    // Taken before the ASSERT, so that standard output is given back even when the wait ran out.
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(gone);
    EXPECT_TRUE(printed.startsWith("External app started\n")) << printed.toStdString();
    // Line breaks are removed because where they fall depends on how the output was split into
    // reads; the characters and their order must still match.
    EXPECT_EQ(QString(printed).remove('\n'), "External app startedcafé 你好")
        << printed.toStdString();
    EXPECT_FALSE(printed.contains("injected"));
}

TEST(ProcessHelpers, StartExternalAppReportsAFailureToStart) {
    // Filled inside the macro and checked after it: a program that can't start has to show up as
    // printed text, not as an exception.
    QString printed;
    EXPECT_NO_THROW(printed =
                        printedBy([&] { return startExternalApp(root() + "/missing program"); }));
    EXPECT_TRUE(printed.startsWith("Error: ")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("External app started"));
}

// A fake desktop opener first on PATH: it appends its argument count and then each argument
// followed by a NUL byte to the log.
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override {
        const QString bin = root() + "/bin";
        QDir().mkpath(bin);
        log = root() + "/opened.log";
        writeFile(bin + "/xdg-open",
                  "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; "
                  "done; } >> '" +
                      log.toUtf8() + "'\n",
                  true);
        previousPath = qgetenv("PATH");
        // The fake's folder comes first and so wins over an installed xdg-open; the former PATH
        // stays behind it for other programs.
        qputenv("PATH", bin.toUtf8() + ":" + previousPath);
    }
    void TearDown() override { qputenv("PATH", previousPath); }

    // The arguments of each call of the opener, waiting for `calls` of them.
    QList<QStringList> opened(int calls) {
        QList<QStringList> result;
        // The opener is a process of its own and may write its log after the task has ended, so
        // the log is read again until enough calls are complete. When the wait runs out, whatever
        // was found is returned and the caller's check on the number fails.
        spinUntil([&] {
            result = parse(readFile(log));
            return result.size() >= calls;
        });
        return result;
    }

    QString log;
    QByteArray previousPath;

private:
    // Reads as many complete calls as the log holds. The bytes 1, newline, a b, NUL give one call
    // with the single argument "a b". Arguments can't contain a NUL, so blanks and line breaks
    // inside them come through unchanged.
    static QList<QStringList> parse(const QByteArray& bytes) {
        QList<QStringList> calls;
        qsizetype at = 0;
        while (at < bytes.size()) {
            const qsizetype end = bytes.indexOf('\n', at);
            if (end < 0) {
                break;
            }
            const int count = bytes.mid(at, end - at).toInt();
            at = end + 1;
            QStringList arguments;
            for (int i = 0; i < count; ++i) {
                const qsizetype nul = bytes.indexOf('\0', at);
                // The opener is still writing this call. It is left out as a whole, and the next
                // poll parses the log again from its start.
                if (nul < 0) {
                    return calls;
                }
                arguments.append(QString::fromUtf8(bytes.mid(at, nul - at)));
                at = nul + 1;
            }
            calls.append(arguments);
        }
        return calls;
    }
};

TEST_F(FakeOpener, OpenUrlPassesWebAddressesAsOneArgument) {
    // A shell would run touch and rm here. The address has to arrive as a single argument, with
    // its blank written as %20 and the other characters as they are.
    runTask(openUrl("https://example.com/notice?id=5&x=$(touch pwned);rm"));
    runTask(openUrl("http://127.0.0.1:8080/a b"));
    const auto calls = opened(2);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0], QStringList{"https://example.com/notice?id=5&x=$(touch%20pwned);rm"});
    EXPECT_EQ(calls[1], QStringList{"http://127.0.0.1:8080/a%20b"});
    // A relative path, since a shell started by the helper would have made the file in the current
    // folder.
    EXPECT_FALSE(QFileInfo::exists("pwned"));
}

TEST_F(FakeOpener, OpenUrlRefusesEverythingButWebAddresses) {
    for (const QString text : {"file:///etc/passwd", "javascript:alert(1)", "ssh://host",
                               "notice.html", "", "http://", "https:relative", "--help"}) {
        try {
            runTask(openUrl(text));
            // Reached only when nothing was thrown. It records a failure and lets the loop go on
            // to the remaining texts.
            ADD_FAILURE() << "opened " << text.toStdString();
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), "无法打开 URL: " + text);
        }
    }
    // An allowed address is opened last as a marker: waiting for its entry shows that the opener
    // works, and one call in the log means none of the refused texts got there.
    runTask(openUrl("https://after.example/"));
    const auto calls = opened(1);
    EXPECT_EQ(calls, QList<QStringList>{{"https://after.example/"}})
        << "only the web address reached the opener";
}

TEST_F(FakeOpener, OpenWithDefaultProgramPassesTheFileAsOneAbsolutePath) {
    QDir().mkpath("work dir");
    // Names that would go wrong if handed on as they are: shell syntax, a leading dash that reads
    // as an option, and mail: that reads as a scheme. As an absolute path each begins with a
    // slash, which rules out the last two readings.
    const QStringList names = {"report $(date).txt", "a;b&c|d.log", "-x", "mail:to.txt"};
    for (const QString& name : names) {
        runTask(openWithDefaultProgram("work dir/" + name));
    }
    const auto calls = opened(names.size());
    ASSERT_EQ(calls.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(calls[i], QStringList{QDir::currentPath() + "/work dir/" + names[i]});
    }
}

TEST(ProcessHelpers, OpenersFailWhenNoOpenerCanStart) {
    const QByteArray previousPath = qgetenv("PATH");
    // PATH is replaced as a whole, not extended, so that no installed opener is found either.
    qputenv("PATH", (root() + "/empty").toUtf8());
    EXPECT_THROW(runTask(openWithDefaultProgram("a.txt")), std::runtime_error);
    EXPECT_THROW(runTask(openUrl("https://example.com/")), std::runtime_error);
    // This test has no fixture to restore PATH. The checks above are EXPECT, which carry on after
    // a failure, so this line is reached in any case.
    qputenv("PATH", previousPath);
}

}  // namespace

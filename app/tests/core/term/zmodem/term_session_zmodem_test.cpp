// ZMODEM transfers in a live tab, end to end against the loopback sshd with lrzsz on the
// server: sz downloads and rz uploads of empty, small, large and oddly named files, the
// server refusing or resuming an upload, cancelled pickers, and downloads cut short or that
// cannot be written; and a hostile sender of the test's own offering dotfiles, paths and
// names full of controls, which only the user's yes lets in, and then under a safe name.

#include "ssh_test_support.h"
#include "support/test_files.h"
#include "term_world.h"

#include "testing/resident_memory.h"
#include "testing/small_tmpfs.h"

#include "core/term/terminal_text.h"

#include "qt_printers.h"

#include "vantle/terminal.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vantle::testing::sha256Of;
using vantle::testing::writeRandomFile;

QString shellQuoted(const std::string& path) {
    return QLatin1Char('\'') + QString::fromStdString(path) + QLatin1Char('\'');
}

class TermZmodem : public SshdTermWorld {
protected:
    void TearDown() override {
        for (const fs::path& file : _remoteFiles) {
            fs::remove(file);
        }
        SshdTermWorld::TearDown();
    }

    std::shared_ptr<TermModel> openAtPrompt(const QString& id) {
        auto tab = open(passwordHost(id));
        EXPECT_TRUE(waitForScreen(*tab, kPrompt)) << screen(*tab).toStdString();
        return tab;
    }

    // A file in the test user's home, removed after the test; readable and writable by the
    // user, as a file of its own would be.
    fs::path serverFile(const std::string& name) {
        const fs::path path = sshd("HOME_DIR") + "/" + name;
        _remoteFiles.push_back(path);
        return path;
    }
    fs::path randomServerFile(const std::string& name, uint64_t size, uint32_t seed) {
        const fs::path path = serverFile(name);
        writeRandomFile(path, size, seed);
        ssh_test::runShellCommand("chown " + sshd("USER") + " '" + path.string() + "'");
        return path;
    }

    static QString localFolder(const QString& name) {
        const QString folder = workFolder() + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        return folder;
    }

    // Runs the command and waits until the shell prompts again after it.
    static bool runToPrompt(TermModel& tab, const QString& command) {
        const qsizetype prompts = screen(tab).count(kPrompt);
        typeLine(tab, command);
        return ssh_test::waitUntil(
            [&] {
                const QString text = screen(tab);
                return text.count(kPrompt) > prompts && text.endsWith(kPrompt);
            },
            180000);
    }

    static std::string unique(const std::string& name) {
        return name + "-" + std::to_string(getpid());
    }

private:
    std::vector<fs::path> _remoteFiles;
};

struct TransferCase {
    const char* name;
    const char* fileName;
    uint64_t size;
};

void PrintTo(const TransferCase& transfer, std::ostream* out) {
    *out << transfer.name;
}

class TermZmodemFiles : public TermZmodem, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TermZmodemFiles, SzStoresTheFileInTheChosenFolderWithItsProgress) {
    const TransferCase& transfer = GetParam();
    const std::string name = unique(transfer.fileName);
    const fs::path remote = randomServerFile(name, transfer.size, 1);
    const QString folder = localFolder(QStringLiteral("down"));
    const auto tab = openAtPrompt(QStringLiteral("sz"));

    feedback->answerConfirm(true);
    feedback->answerFolder(folder);
    const testing_support::HeldMemoryMeter held;
    ASSERT_TRUE(runToPrompt(*tab, QStringLiteral("sz ") + shellQuoted(remote.string())))
        << screen(*tab).toStdString();
    EXPECT_LT(held.peakGrowth(), int64_t(64 * kMebibyte)) << "the file went to disk as it came";

    const fs::path local = QDir(folder).filePath(QString::fromStdString(name)).toStdString();
    EXPECT_EQ(sha256Of(local), sha256Of(remote));
    const QString shown = QString::fromStdString(name);
    const QString text = screen(*tab);
    EXPECT_TRUE(text.contains(QStringLiteral("Received ") + shown + QStringLiteral("\n")))
        << text.toStdString();
    if (transfer.size == 0) {
        EXPECT_FALSE(text.contains(shown + QStringLiteral(": "))) << "no progress line";
    } else {
        EXPECT_TRUE(text.contains(shown + QStringLiteral(": 100.0%\nReceived ") + shown))
            << text.toStdString();
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList(shown)) << "no temporary file left";
}

TEST_P(TermZmodemFiles, RzReceivesTheChosenFileWithItsProgress) {
    const TransferCase& transfer = GetParam();
    const std::string name = unique(std::string("up ") + transfer.fileName);
    const QString local =
        QDir(localFolder(QStringLiteral("up"))).filePath(QString::fromStdString(name));
    writeRandomFile(local.toStdString(), transfer.size, 2);
    const fs::path remote = serverFile(name);
    const auto tab = openAtPrompt(QStringLiteral("rz"));

    feedback->answerFile(local);
    ASSERT_TRUE(runToPrompt(*tab, QStringLiteral("rz"))) << screen(*tab).toStdString();
    EXPECT_TRUE(ssh_test::waitUntil([&] { return fs::exists(remote); }));
    EXPECT_EQ(sha256Of(remote), sha256Of(local.toStdString()));
    if (transfer.size > 0) {
        // The line ends with the file: the prompt starts a line of its own.
        EXPECT_TRUE(
            screen(*tab).contains(QString::fromStdString(name) + QStringLiteral(": 100.0%\n")))
            << screen(*tab).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Term, TermZmodemFiles,
    ::testing::Values(TransferCase{"Empty", "empty.bin", 0},
                      TransferCase{"OneMebibyte", "one.bin", kMebibyte},
                      TransferCase{"HundredMebibytes", "hundred.bin", 100 * kMebibyte},
                      TransferCase{"BlanksAndCjk", "报告 final 版.bin", 300 * 1024}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TermZmodem, RzRefusesAFileThatExistsOnTheServer) {
    const std::string name = unique("exists.bin");
    const QString local =
        QDir(localFolder(QStringLiteral("up"))).filePath(QString::fromStdString(name));
    writeRandomFile(local.toStdString(), 10000, 3);
    const fs::path remote = randomServerFile(name, 500, 4);
    const std::string kept = sha256Of(remote);
    const auto tab = openAtPrompt(QStringLiteral("exists"));

    feedback->answerFile(local);
    ASSERT_TRUE(runToPrompt(*tab, QStringLiteral("rz"))) << screen(*tab).toStdString();
    EXPECT_TRUE(screen(*tab).contains(QStringLiteral("Rejected ") + QString::fromStdString(name)))
        << screen(*tab).toStdString();
    EXPECT_EQ(sha256Of(remote), kept);
}

TEST_F(TermZmodem, RzResumingAPartialFileGetsTheRestFromItsOffset) {
    const std::string name = unique("partial.bin");
    const QString local =
        QDir(localFolder(QStringLiteral("up"))).filePath(QString::fromStdString(name));
    writeRandomFile(local.toStdString(), kMebibyte, 5);
    const fs::path remote = serverFile(name);
    fs::copy_file(local.toStdString(), remote);
    fs::resize_file(remote, 300000);
    ssh_test::runShellCommand("chown " + sshd("USER") + " '" + remote.string() + "'");
    const auto tab = openAtPrompt(QStringLiteral("resume"));

    feedback->answerFile(local);
    ASSERT_TRUE(runToPrompt(*tab, QStringLiteral("rz -r"))) << screen(*tab).toStdString();
    EXPECT_EQ(sha256Of(remote), sha256Of(local.toStdString()));
    // The count starts at the offset the server asked for, so the last line stays short of
    // the whole.
    const QRegularExpression progress(QRegularExpression::escape(QString::fromStdString(name)) +
                                      QStringLiteral(": (\\d+\\.\\d)%"));
    double last = -1;
    for (auto match = progress.globalMatch(screen(*tab)); match.hasNext();) {
        last = match.next().captured(1).toDouble();
    }
    EXPECT_GT(last, 0.0) << screen(*tab).toStdString();
    EXPECT_LT(last, 100.0);
}

// sz with its full path name offers "../<name>": the picker's title names that, the file
// arrives beside the user's file of the same name as "<name> (1)" (the user's file stays as
// it was), and the terminal's lines name the file as offered, then as stored.
TEST_F(TermZmodem, AnOfferedFileNeverReplacesAFileOfTheUsers) {
    const std::string name = unique("notes");
    const fs::path remote = randomServerFile(name, 20000, 4);
    const fs::path below = serverFile(unique("below"));
    ssh_test::runShellCommand("install -d -o " + sshd("USER") + " '" + below.string() + "'");
    const QString folder = localFolder(QStringLiteral("kept"));
    const std::string mine = folder.toStdString() + "/" + name;
    std::ofstream(mine) << "the user's own";
    const auto tab = openAtPrompt(QStringLiteral("beside"));

    feedback->answerConfirm(true);
    feedback->answerFolder(folder);
    ASSERT_TRUE(runToPrompt(*tab, QStringLiteral("cd ") + shellQuoted(below.string()) +
                                      QStringLiteral(" && sz -f ../") +
                                      QString::fromStdString(name) + QStringLiteral("; cd")))
        << screen(*tab).toStdString();
    const QString offered = QStringLiteral("../") + QString::fromStdString(name);
    const QString stored = QString::fromStdString(name) + QStringLiteral(" (1)");
    ASSERT_EQ(feedback->recorded(QStringLiteral("folder")).size(), 1);
    EXPECT_TRUE(feedback->recorded(QStringLiteral("folder"))[0].title.contains(offered))
        << feedback->recorded(QStringLiteral("folder"))[0].title.toStdString();
    std::ifstream kept(mine);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own");
    EXPECT_EQ(sha256Of((folder + "/" + stored).toStdString()), sha256Of(remote));
    const QString text = screen(*tab);
    EXPECT_TRUE(text.contains(offered + QStringLiteral(": 100.0%\nReceived ") + offered +
                              QStringLiteral(" as ") + stored))
        << text.toStdString();
    QStringList expected{QString::fromStdString(name), stored};
    expected.sort();
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, expected) << "no temporary file left";
}

TEST_F(TermZmodem, ACancelledFilePickerSendsNothingAndThePromptWorksAfter) {
    const auto tab = openAtPrompt(QStringLiteral("cancel"));
    feedback->answerFile(std::nullopt);
    ASSERT_TRUE(runToPrompt(*tab, QStringLiteral("rz"))) << screen(*tab).toStdString();
    EXPECT_TRUE(runShows(*tab, QStringLiteral("echo after-$((6*7))"), QStringLiteral("after-42")));
    EXPECT_EQ(feedback->recorded(QStringLiteral("file")).size(), 1);
}

TEST_F(TermZmodem, ACancelledFolderPickerSkipsTheFileAndThePromptWorksAfter) {
    const fs::path remote = randomServerFile(unique("skipped.bin"), 50000, 7);
    const auto tab = openAtPrompt(QStringLiteral("skip"));
    feedback->answerConfirm(true);
    feedback->answerFolder(std::nullopt);
    ASSERT_TRUE(runToPrompt(*tab, QStringLiteral("sz ") + shellQuoted(remote.string())))
        << screen(*tab).toStdString();
    EXPECT_FALSE(screen(*tab).contains(QStringLiteral("Received "))) << screen(*tab).toStdString();
    EXPECT_TRUE(runShows(*tab, QStringLiteral("echo after-$((6*7))"), QStringLiteral("after-42")));
    EXPECT_EQ(feedback->recorded(QStringLiteral("folder")).size(), 1);
}

TEST_F(TermZmodem, ADownloadCutShortKeepsTheExistingFileAndLeavesNoHalfFile) {
    const std::string name = unique("cut.bin");
    // Plain letters, as what is on its way when the transfer ends reaches the screen as text.
    const fs::path remote = serverFile(name);
    std::ofstream(remote) << std::string(100 * kMebibyte, 'a');
    const QString folder = localFolder(QStringLiteral("cut"));
    const std::string existing = folder.toStdString() + "/" + name;
    writeRandomFile(existing, 4096, 9);
    const std::string kept = sha256Of(existing);
    const auto tab = openAtPrompt(QStringLiteral("cut"));

    feedback->answerConfirm(true);
    feedback->answerFolder(folder);
    // sz under a known pid: once our side has given up, the test ends it, as sz itself may
    // take long to notice on a loaded machine.
    const fs::path pidFile = serverFile(unique("cut.pid"));
    typeLine(*tab, QStringLiteral("sh -c 'echo $$ > %1; exec sz %2'")
                       .arg(QString::fromStdString(pidFile.string()),
                            QString::fromStdString(remote.string())));
    // Once data flows, Ctrl-C ends the transfer on our side.
    ASSERT_TRUE(waitForScreen(*tab, QString::fromStdString(name) + QStringLiteral(": ")))
        << screen(*tab).toStdString();
    tab->terminal->textInput(toTerminalText(QStringLiteral("\x03")));
    ASSERT_TRUE(waitForScreen(*tab, QStringLiteral("ZMODEM transfer cancelled")));
    ssh_test::runShellCommand("kill -KILL $(cat '" + pidFile.string() + "') 2>/dev/null");
    // The flood of text that was on its way may push older prompts out of the scrollback:
    // only the last line tells.
    ASSERT_TRUE(ssh_test::waitUntil([&] { return screen(*tab).endsWith(kPrompt); }, 180000))
        << screen(*tab).right(2000).toStdString();
    EXPECT_TRUE(runShows(*tab, QStringLiteral("echo after-$((6*7))"), QStringLiteral("after-42")));
    EXPECT_FALSE(screen(*tab).contains(QStringLiteral("Received ")));
    EXPECT_EQ(sha256Of(existing), kept);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList(QString::fromStdString(name)))
        << "no half file";
}

struct UnwritableCase {
    const char* name;
    int64_t diskSize;
    bool readOnly;
    const char* error;  // a pattern of the reason shown after the name
};

void PrintTo(const UnwritableCase& unwritable, std::ostream* out) {
    *out << unwritable.name;
}

class TermZmodemUnwritable : public TermZmodem,
                             public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(TermZmodemUnwritable, ADownloadThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
    const UnwritableCase& unwritable = GetParam();
    const std::string name = unique("kept.bin");
    const QString folder = workFolder() + QStringLiteral("/small");
    testing_support::SmallTmpfs disk(folder.toStdString(), unwritable.diskSize);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.refusal();
    }
    const std::string existing = folder.toStdString() + "/" + name;
    writeRandomFile(existing, 4096, 6);
    const std::string kept = sha256Of(existing);
    if (unwritable.readOnly) {
        ASSERT_TRUE(disk.makeReadOnly());
    }
    // Plain letters: what was on its way when the transfer was cancelled reaches the screen
    // as text, and nothing in it can move the cursor or clear the lines read below.
    const fs::path remote = serverFile(name);
    std::ofstream(remote) << std::string(192 * 1024, 'a');
    const auto tab = openAtPrompt(QStringLiteral("unwritable"));

    feedback->answerConfirm(true);
    feedback->answerFolder(folder);
    ASSERT_TRUE(runToPrompt(*tab, QStringLiteral("sz ") + shellQuoted(remote.string())))
        << screen(*tab).toStdString();
    const QString text = screen(*tab);
    const QRegularExpression failure(QStringLiteral("(^|\\n)") +
                                     QRegularExpression::escape(QString::fromStdString(name)) +
                                     QStringLiteral(": (?!\\d+\\.\\d%)[^\\n]*(") +
                                     QString::fromUtf8(unwritable.error) + QStringLiteral(")"));
    EXPECT_TRUE(failure.match(text).hasMatch()) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Received "))) << text.toStdString();
    EXPECT_EQ(sha256Of(existing), kept);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList(QString::fromStdString(name)))
        << "no partial file";
    EXPECT_TRUE(runShows(*tab, QStringLiteral("echo after-$((6*7))"), QStringLiteral("after-42")));
}

INSTANTIATE_TEST_SUITE_P(Term, TermZmodemUnwritable,
                         ::testing::Values(UnwritableCase{"ReadOnlyFolder", 1024 * 1024, true,
                                                          "not writable|Read-only file system"},
                                           UnwritableCase{"FullDisk", 128 * 1024, false,
                                                          "No space left on device"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sender of the test's own offers names as a hostile server would. Nothing reaches the
// disk before the user says "接收" to the question naming the host and the file (controls
// shown, not obeyed); the picker then opens in the SFTP download folder, and even with the
// home folder chosen the file lands under its safe name, never as the dotfile offered.
struct HostileOffer {
    const char* name;
    QByteArray offered;  // UTF-8
    bool accept;
    const char* stored;  // nothing stored when null
    const char* shown;   // the name as the question and the terminal show it
};

void PrintTo(const HostileOffer& offer, std::ostream* out) {
    *out << offer.name;
}

class TermZmodemHostile : public TermZmodem, public ::testing::WithParamInterface<HostileOffer> {};

TEST_P(TermZmodemHostile, AnOfferIsAskedFirstAndStoredUnderItsSafeName) {
    const HostileOffer& offer = GetParam();
    const fs::path sender = serverFile(unique("hostile_sender.py"));
    fs::copy_file(KORVANE_HOSTILE_ZMODEM_SENDER, sender);
    const fs::path result = serverFile(unique("hostile.result"));
    ssh_test::runShellCommand("chown " + sshd("USER") + " '" + sender.string() + "'");
    const QString home = QDir::homePath();
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    QStringList before = QDir(home).entryList(everything);
    before.sort();
    const QString content = QStringLiteral("echo owned");
    const auto tab = openAtPrompt(QStringLiteral("hostile"));

    feedback->answerConfirm(offer.accept);
    if (offer.accept) {
        // The user takes whatever folder the picker shows... or their home.
        feedback->answerFolder(home);
    }
    ASSERT_TRUE(runToPrompt(*tab, QStringLiteral("python3 %1 %2 '%3' %4")
                                      .arg(QString::fromStdString(sender.string()),
                                           QString::fromLatin1(offer.offered.toHex()), content,
                                           QString::fromStdString(result.string()))))
        << screen(*tab).toStdString();
    ASSERT_TRUE(ssh_test::waitUntil([&] { return fs::exists(result); }));
    std::ifstream said(result);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(said), {}),
              offer.accept ? "accepted" : "skipped");

    const QList<RecordedFeedback> questions = feedback->recorded(QStringLiteral("confirm"));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].title, QStringLiteral("接收文件"));
    EXPECT_EQ(questions[0].text, QStringLiteral("name hostile 请求发送文件：%1（10 B）")
                                     .arg(QString::fromUtf8(offer.shown)));
    EXPECT_EQ(questions[0].answers, (QStringList{QStringLiteral("拒绝"), QStringLiteral("接收")}));
    EXPECT_EQ(questions[0].acceptStyle, AcceptStyle::Guarded) << "Enter and Esc refuse";

    QStringList after = QDir(home).entryList(everything);
    after.sort();
    const QString text = screen(*tab);
    if (!offer.accept) {
        EXPECT_TRUE(feedback->recorded(QStringLiteral("folder")).isEmpty());
        EXPECT_EQ(after, before);
        EXPECT_FALSE(text.contains(QStringLiteral("Received "))) << text.toStdString();
        return;
    }
    const QList<RecordedFeedback> pickers = feedback->recorded(QStringLiteral("folder"));
    ASSERT_EQ(pickers.size(), 1);
    const QString downloads = home + QStringLiteral("/Downloads/KorvaneDownload");
    EXPECT_EQ(pickers[0].text, downloads) << "the picker opens in the SFTP download folder";
    EXPECT_TRUE(QFileInfo(downloads).isDir());
    const QString stored = QString::fromUtf8(offer.stored);
    QStringList expected = before;
    expected << stored;
    if (!before.contains(QStringLiteral("Downloads"))) {
        expected << QStringLiteral("Downloads");
    }
    expected.sort();
    EXPECT_EQ(after, expected);
    QFile file(home + QLatin1Char('/') + stored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content.toUtf8());
    file.close();
    file.remove();
    // The line names the file as offered, controls shown, and ends before the prompt.
    EXPECT_TRUE(text.contains(
        QStringLiteral("\nReceived %1 as %2\n").arg(QString::fromUtf8(offer.shown), stored)))
        << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Term, TermZmodemHostile,
    ::testing::Values(
        HostileOffer{"ParentFolderProfile", "../../.bash_profile", true, "_bash_profile",
                     "../../.bash_profile"},
        HostileOffer{"SessionScript", ".xsessionrc", true, "_xsessionrc", ".xsessionrc"},
        HostileOffer{"ControlsAndOverride",
                     "a\x1b[31mb\x07"
                     "c\nd\xe2\x80\xae"
                     "txt.exe",
                     true, "a[31mbcdtxt.exe", "a\\x1b[31mb\\x07c\\x0ad<U+202E>txt.exe"},
        HostileOffer{"Refused", ".bashrc", false, nullptr, ".bashrc"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

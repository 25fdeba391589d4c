// Editing remote files through working copies, end to end against the loopback sshd: the
// files live in the test user's home on this disk and are read there. TMPDIR is the
// test's own folder, the one-second loop runs on the test clock (each pass driven by the
// test), the editor is the real one typed into, and the desktop's opener is a fake
// xdg-open first on PATH that logs its arguments.

#include "ssh_test_support.h"
#include "term_world.h"

#include "event_loop.h"
#include "manual_timer_source.h"
#include "testing/private_home.h"

#include "common/error_route.h"
#include "core/sftp/edit_watch_logic.h"
#include "platform/ssh/sftp/sftp_client.h"
#include "view/common/editors/term_editor.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using ssh_test::readFile;
using ssh_test::runShellCommand;

QByteArray localFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeLocal(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QString stampOf(const QDateTime& at) {
    return QString::number(at.date().year()) + QString::number(at.date().month()) +
           QString::number(at.date().day()) + QString::number(at.time().hour()) +
           QString::number(at.time().minute());
}

class EditWatch : public SshdTermWorld {
protected:
    void SetUp() override {
        SshdTermWorld::SetUp();
        if (IsSkipped()) {
            return;
        }
        root = QString::fromStdString(testing_support::testRoot().string());
        temp = root + "/tmp";
        ASSERT_TRUE(QDir().mkpath(temp));
        if (qEnvironmentVariableIsSet("TMPDIR")) {
            previousTemp = qgetenv("TMPDIR");
        }
        qputenv("TMPDIR", temp.toUtf8());
        // Per user, as the update folder is: the temporary folder is every user's.
        editFolder = temp + "/Korvane_edit_" + QString::number(::geteuid());

        remoteRoot = sshd("HOME_DIR") + "/edit-" + std::to_string(getpid());
        std::filesystem::remove_all(remoteRoot);
        remoteFolder("");

        clock = std::make_shared<ManualTimerSource>();
        TimerSource::install(clock);
        tab = open(passwordHost(QStringLiteral("edit")));
        ASSERT_TRUE(tab->sftpClient) << screen(*tab).toStdString();
        tab->pathController.set(QString::fromStdString(remoteRoot));
        watch = InstanceRegistry::findOrPut<EditWatchLogic>();
        testing::internal::CaptureStdout();
        _capturing = true;
        watch->startWatching();
    }

    void TearDown() override {
        // A setup that failed before the capture began has its reason out already.
        if (_capturing) {
            // The capture ends here, and a failure's messages, printed into it, come out.
            _printed += QString::fromStdString(testing::internal::GetCapturedStdout());
            if (HasFailure()) {
                std::cout << _printed.toStdString() << std::flush;
            }
        }
        if (!IsSkipped()) {
            std::filesystem::remove_all(remoteRoot);
            TimerSource::install(nullptr);
            if (previousTemp) {
                qputenv("TMPDIR", *previousTemp);
            } else {
                qunsetenv("TMPDIR");
            }
        }
        editor.reset();
        watch.reset();
        tab.reset();
        SshdTermWorld::TearDown();
    }

    // A folder below the remote root, owned by the server's user.
    std::string remoteFolder(const std::string& name) {
        const std::string path = name.empty() ? remoteRoot : remoteRoot + "/" + name;
        runShellCommand("install -d -o '" + sshd("USER") + "' '" + path + "'");
        return path;
    }
    std::string putRemote(const std::string& name, const std::string& bytes) {
        const std::string path = remoteRoot + "/" + name;
        ssh_test::writeFile(path, bytes);
        runShellCommand("chown '" + sshd("USER") + "' '" + path + "'");
        return path;
    }

    void editFile(const QString& name, int64_t mode = 1) { runTask(watch->_editFile(name, mode)); }

    // Runs the loop's next pass and waits until it has ended (the loop then waits again).
    void nextPass() {
        const int waiting = clock->pendingCount();
        clock->advance(1s);
        ASSERT_TRUE(spinUntil([&] { return clock->pendingCount() == waiting; }, 60000));
    }

    // Everything printed since the test began.
    QString printed() {
        _printed += QString::fromStdString(testing::internal::GetCapturedStdout());
        testing::internal::CaptureStdout();
        return _printed;
    }

    std::shared_ptr<WatchFiles> entryOf(const QString& localPath) const {
        for (const auto& entry : watch->state->watchFiles.get()) {
            if (entry->localPath == localPath) {
                return entry;
            }
        }
        return nullptr;
    }

    // Waits until the file system's clock has passed `time`, so that a write now gives a
    // later modification time (the kernel stamps files in coarse ticks).
    void waitForClockPast(const QDateTime& time) {
        const QString probe = temp + "/clock-probe";
        ASSERT_TRUE(spinUntil([&] {
            QFile file(probe);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write("t");
            file.close();
            return QFileInfo(probe).lastModified() > time;
        }));
    }

    // The real editor on the working copy, its text replaced by typing and then saved.
    void typeAndSave(const QString& copy, const QString& text) {
        const qsizetype saved = feedback->recorded("snackbar").size();
        editor = std::make_unique<TermEditor>(copy);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        QsciScintilla* code = editor->editor();
        ASSERT_TRUE(spinUntil([&] { return !code->isReadOnly(); }));
        code->setFocus();
        QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(code, Qt::Key_Delete);
        const QStringList lines = text.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(code, Qt::Key_Return);
            }
            QTest::keyClicks(code, lines[i]);
        }
        waitForClockPast(QFileInfo(copy).lastModified());
        QTest::keyClick(code, Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(spinUntil([&] { return feedback->recorded("snackbar").size() > saved; }));
        EXPECT_EQ(feedback->recorded("snackbar").back().text, "内容已保存");
    }

    QString root;
    QString temp;
    QString editFolder;
    std::optional<QByteArray> previousTemp;
    std::string remoteRoot;
    std::shared_ptr<ManualTimerSource> clock;
    std::shared_ptr<TermModel> tab;
    std::shared_ptr<EditWatchLogic> watch;
    std::unique_ptr<TermEditor> editor;

private:
    bool _capturing = false;
    QString _printed;
};

TEST_F(EditWatch, AFetchedFileIsBackedUpOpenedAndEachSaveUploaded) {
    const std::string remote = putRemote("hosts", "127.0.0.1 localhost\n");
    const QDateTime before = QDateTime::currentDateTime();
    editFile("hosts");
    const QDateTime after = QDateTime::currentDateTime();
    const QString copy = editFolder + "/hosts";

    EXPECT_EQ(localFile(copy), "127.0.0.1 localhost\n");
    struct stat folder {};
    ASSERT_EQ(::lstat(QFile::encodeName(editFolder).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // The backup is made beside the copy without waiting for it.
    const QStringList backups = {copy + ".bak" + stampOf(before), copy + ".bak" + stampOf(after)};
    ASSERT_TRUE(spinUntil([&] {
        return QFileInfo::exists(backups[0]) || QFileInfo::exists(backups[1]);
    })) << QDir(editFolder).entryList().join(' ').toStdString();
    EXPECT_EQ(localFile(QFileInfo::exists(backups[0]) ? backups[0] : backups[1]),
              "127.0.0.1 localhost\n");
    ASSERT_EQ(feedback->recorded("termEditor").size(), 1);
    EXPECT_EQ(feedback->recorded("termEditor")[0].text, copy);
    ASSERT_EQ(watch->state->watchFiles.size(), 1);
    const auto entry = watch->state->watchFiles.at(0);
    EXPECT_EQ(entry->remotePath.toStdString(), remote);
    EXPECT_EQ(entry->localPath, copy);
    EXPECT_EQ(entry->mode, 1);
    EXPECT_EQ(entry->client, tab->sftpClient);
    const QString fetchLines = printed();
    EXPECT_TRUE(fetchLines.contains(temp + "\n" + editFolder + "\n")) << fetchLines.toStdString();

    // An unchanged copy is left alone.
    nextPass();
    EXPECT_FALSE(printed().contains("File changed: "));

    typeAndSave(copy, "10.0.0.1 db");
    nextPass();
    EXPECT_EQ(readFile(remote), "10.0.0.1 db");
    const QString uploadLines = printed().mid(fetchLines.size());
    const qsizetype changed = uploadLines.indexOf("File changed: " + copy + "\n");
    const qsizetype uploaded =
        uploadLines.indexOf("File uploaded to server: " + QString::fromStdString(remote) + "\n");
    EXPECT_GE(changed, 0) << uploadLines.toStdString();
    EXPECT_GT(uploaded, changed) << uploadLines.toStdString();

    // Two saves between two passes: one upload, of the later text.
    typeAndSave(copy, "first save");
    typeAndSave(copy, "second save");
    const qsizetype seen = printed().size();
    nextPass();
    EXPECT_EQ(readFile(remote), "second save");
    EXPECT_EQ(printed().mid(seen).count("File uploaded to server: "), 1);
    nextPass();
    EXPECT_EQ(printed().mid(seen).count("File uploaded to server: "), 1);
}

TEST_F(EditWatch, ADeletedCopyIsReportedEachPassAndNothingIsUploaded) {
    const std::string remote = putRemote("app.conf", "kept\n");
    editFile("app.conf");
    const QString copy = editFolder + "/app.conf";
    ASSERT_TRUE(QFile::remove(copy));
    const auto modified = std::filesystem::last_write_time(remote);
    nextPass();
    nextPass();
    EXPECT_EQ(printed().count("File does not exist: " + copy + "\n"), 2);
    EXPECT_FALSE(printed().contains("File changed: "));
    EXPECT_EQ(readFile(remote), "kept\n");
    EXPECT_EQ(std::filesystem::last_write_time(remote), modified);
}

TEST_F(EditWatch, OnlyFilesUpToTheLimitAreFetched) {
    putRemote("limit.bin", std::string(10'240'000, 'a'));
    putRemote("over.bin", std::string(10'240'001, 'b'));
    editFile("limit.bin");
    EXPECT_EQ(QFileInfo(editFolder + "/limit.bin").size(), 10'240'000);
    EXPECT_TRUE(feedback->recorded("toast").isEmpty());

    editFile("over.bin");
    ASSERT_EQ(feedback->recorded("toast").size(), 1);
    const RecordedFeedback toast = feedback->recorded("toast")[0];
    EXPECT_EQ(toast.title, "提示");
    EXPECT_EQ(toast.text, "文件内容大于10M，请下载后打开");
    EXPECT_EQ(toast.toastKind, ToastKind::Warning);
    EXPECT_FALSE(QFileInfo::exists(editFolder + "/over.bin"));
    EXPECT_EQ(watch->state->watchFiles.size(), 1);
    EXPECT_EQ(feedback->recorded("termEditor").size(), 1);
    // Nothing of the refused file lies in the folder: the copy of the first, its backup.
    ASSERT_TRUE(spinUntil([&] { return QDir(editFolder).entryList(QDir::Files).size() == 2; }));
    EXPECT_EQ(QDir(editFolder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The same file reached through the folder spelled with and without a trailing "/" is one
// file: one copy, one entry.
TEST_F(EditWatch, OneFileOpenedThroughTwoSpellingsOfItsFolderHasOneCopy) {
    const std::string folder = remoteFolder("etc");
    const std::string remote = putRemote("etc/hosts", "one\n");
    for (const std::string& spelling : {folder, folder + "/", folder + "//"}) {
        tab->pathController.set(QString::fromStdString(spelling));
        editFile("hosts");
    }
    ASSERT_EQ(watch->state->watchFiles.size(), 1);
    EXPECT_EQ(watch->state->watchFiles.at(0)->remotePath.toStdString(), remote);
    EXPECT_EQ(watch->state->watchFiles.at(0)->localPath, editFolder + "/hosts");
}

// A decoy sits where the name would lead with its backslash read as a separator.
TEST_F(EditWatch, ANameWithABackslashIsEditedAsTheServerGaveIt) {
    const std::string remote = putRemote("dev-disk-by\\x2duuid.swap", "the file\n");
    remoteFolder("dev-disk-by");
    putRemote("dev-disk-by/x2duuid.swap", "decoy\n");
    editFile("dev-disk-by\\x2duuid.swap");
    ASSERT_EQ(watch->state->watchFiles.size(), 1);
    const auto entry = watch->state->watchFiles.at(0);
    EXPECT_EQ(entry->remotePath.toStdString(), remote);
    EXPECT_EQ(localFile(entry->localPath), "the file\n");
    EXPECT_EQ(QFileInfo(entry->localPath).dir().path(), editFolder);
    typeAndSave(entry->localPath, "saved");
    nextPass();
    EXPECT_EQ(readFile(remote), "saved");
    EXPECT_EQ(readFile(remoteRoot + "/dev-disk-by/x2duuid.swap"), "decoy\n");
}

TEST_F(EditWatch, FilesOfOneNameKeepCopiesOfTheirOwn) {
    const std::string a = remoteFolder("a");
    const std::string b = remoteFolder("b");
    putRemote("a/conf", "a\n");
    putRemote("b/conf", "b\n");
    tab->pathController.set(QString::fromStdString(a));
    editFile("conf");
    tab->pathController.set(QString::fromStdString(b));
    editFile("conf");

    // The first keeps the plain name; the second gets a folder of its own.
    const QString first = editFolder + "/conf";
    ASSERT_EQ(watch->state->watchFiles.size(), 2);
    EXPECT_EQ(watch->state->watchFiles.at(0)->localPath, first);
    const QString second = watch->state->watchFiles.at(1)->localPath;
    EXPECT_NE(second, first);
    EXPECT_TRUE(second.startsWith(editFolder + "/"));
    EXPECT_TRUE(second.endsWith("/conf"));
    EXPECT_EQ(localFile(first), "a\n");
    EXPECT_EQ(localFile(second), "b\n");

    typeAndSave(first, "a changed");
    nextPass();
    EXPECT_EQ(readFile(a + "/conf"), "a changed");
    EXPECT_EQ(readFile(b + "/conf"), "b\n");

    // Opening a file again fetches it afresh into its own copy and keeps its one entry.
    tab->pathController.set(QString::fromStdString(a));
    editFile("conf");
    EXPECT_EQ(watch->state->watchFiles.size(), 2);
    EXPECT_EQ(feedback->recorded("termEditor").back().text, first);
    EXPECT_EQ(localFile(first), "a changed");

    // The same path on another host is another file.
    auto other = open(passwordHost(QStringLiteral("other")));
    ASSERT_TRUE(other->sftpClient);
    other->pathController.set(QString::fromStdString(a));
    logic->state->leftCurrentKey.set(other->id);
    editFile("conf");
    ASSERT_EQ(watch->state->watchFiles.size(), 3);
    const QString third = watch->state->watchFiles.at(2)->localPath;
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
}

TEST_F(EditWatch, AnUploadGoesThroughTheTabTheFileCameFrom) {
    const std::string remote = putRemote("motd", "welcome\n");
    editFile("motd");
    const QString copy = editFolder + "/motd";
    auto other = open(passwordHost(QStringLiteral("other")));
    ASSERT_TRUE(other->sftpClient);
    other->pathController.set(QString::fromStdString(remoteFolder("elsewhere")));
    ASSERT_EQ(logic->state->leftCurrentKey.get(), other->id);

    typeAndSave(copy, "changed after the switch\n");
    nextPass();
    EXPECT_EQ(readFile(remote), "changed after the switch\n");
    EXPECT_FALSE(std::filesystem::exists(remoteRoot + "/elsewhere/motd"));
    EXPECT_EQ(entryOf(copy)->client, tab->sftpClient);
}

TEST_F(EditWatch, AFileOpenedAgainThroughAnotherTabUploadsThroughThatTab) {
    const std::string remote = putRemote("motd", "welcome\n");
    editFile("motd");
    const QString copy = editFolder + "/motd";
    // The same host in a second tab; the first tab, and its client, go away.
    auto again = open(tab->host);
    ASSERT_TRUE(again->sftpClient);
    again->pathController.set(QString::fromStdString(remoteRoot));
    logic->closeTerm(tab->id);
    ASSERT_EQ(logic->state->leftCurrentKey.get(), again->id);
    editFile("motd");
    ASSERT_EQ(watch->state->watchFiles.size(), 1);
    EXPECT_EQ(entryOf(copy)->client, again->sftpClient);

    typeAndSave(copy, "welcome back\n");
    nextPass();
    EXPECT_EQ(readFile(remote), "welcome back\n");
    EXPECT_FALSE(printed().contains("Error monitoring file: "));
}

TEST_F(EditWatch, ModeZeroHandsTheCopyToTheDesktopsOpener) {
    const QString bin = root + "/bin";
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString log = root + "/opened.log";
    writeLocal(
        bin + "/xdg-open",
        "#!/bin/sh\n{ printf '%s\\n' \"$#\"; printf '%s\\n' \"$@\"; } >> '" + log.toUtf8() + "'\n");
    QFile::setPermissions(bin + "/xdg-open",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":" + path);
    // The opener picks the program by the copy's name: a mark that reverses what follows
    // ("report<U+202E>fdp.sh" shows as "reporths.pdf") or a line feed never reaches it.
    const std::pair<std::string, QString> cases[] = {
        {"a:b.conf", "a_b.conf"},
        {"report\u202Efdp.sh", "report_fdp.sh"},
        {"two\nlines.txt", "two_lines.txt"},
    };
    QByteArray expected;
    for (const auto& [remoteName, copyName] : cases) {
        SCOPED_TRACE(copyName.toStdString());
        putRemote(remoteName, "x\n");
        editFile(QString::fromStdString(remoteName), 0);
        const QString copy = editFolder + "/" + copyName;
        expected += "1\n" + copy.toUtf8() + "\n";
        ASSERT_TRUE(spinUntil([&] { return localFile(log).size() == expected.size(); }));
        EXPECT_EQ(localFile(log), expected);
        EXPECT_EQ(localFile(copy), "x\n");
        ASSERT_NE(entryOf(copy), nullptr);
        EXPECT_EQ(entryOf(copy)->mode, 0);
    }
    qputenv("PATH", path);
    EXPECT_TRUE(feedback->recorded("termEditor").isEmpty());
}

TEST_F(EditWatch, AFetchThatBreaksOffLeavesTheCopyWhole) {
    const std::string remote = putRemote("data", "whole\n");
    editFile("data");
    const QString copy = editFolder + "/data";
    // A folder in its place opens and tells its size, then fails the first read.
    std::filesystem::remove(remote);
    remoteFolder("data");
    EXPECT_THROW(editFile("data"), std::exception);
    EXPECT_EQ(localFile(copy), "whole\n");
    EXPECT_EQ(watch->state->watchFiles.size(), 1);
    EXPECT_EQ(QDir(editFolder).entryList({"*.part"}, QDir::Files | QDir::Hidden).size(), 0);
}

// Another user may take the predictable name first: the edit goes on in a fresh private
// folder of the run's own, the error log says where, and what was there stays untouched.
TEST_F(EditWatch, AnEditFolderThatIsNotOursGivesWayToAFreshPrivateOne) {
    const QString elsewhere = root + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    struct Case {
        const char* what;
        std::function<void()> block;
    };
    const std::vector<Case> cases = {
        {"a link to elsewhere", [&] { ASSERT_TRUE(QFile::link(elsewhere, editFolder)); }},
        {"a folder open to others",
         [&] {
             ASSERT_TRUE(QDir().mkpath(editFolder));
             ASSERT_EQ(::chmod(QFile::encodeName(editFolder).constData(), 0777), 0);
         }},
        {"another user's folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(editFolder));
             ASSERT_EQ(::chmod(QFile::encodeName(editFolder).constData(), 0700), 0);
             // Only root can give a folder away; for anyone else it stays ours and open.
             if (::chown(QFile::encodeName(editFolder).constData(), 65534, 65534) != 0) {
                 ASSERT_EQ(::chmod(QFile::encodeName(editFolder).constData(), 0755), 0);
             }
         }},
    };
    putRemote("secret.conf", "token\n");
    putRemote("other.conf", "other\n");
    QStringList logged;
    setErrorLogWriter([&logged](const QString& entry) { logged.append(entry); });
    struct LogWriterReset {
        ~LogWriterReset() { setErrorLogWriter({}); }
    } logWriterReset;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(editFolder.toStdString());
        c.block();
        logged.clear();
        // A new run: the folder of the last one is not this one's.
        const auto run = std::make_shared<EditWatchLogic>(watch->state);
        runTask(run->_editFile("secret.conf", 1));
        runTask(run->_editFile("other.conf", 1));
        EXPECT_TRUE(feedback->recorded("toast").isEmpty())
            << feedback->summary().join('|').toStdString();
        const QList<std::shared_ptr<WatchFiles>> entries = watch->state->watchFiles.get();
        ASSERT_EQ(entries.size(), 2);
        const QString fresh = QFileInfo(entries[0]->localPath).path();
        EXPECT_TRUE(fresh.startsWith(editFolder + ".")) << fresh.toStdString();
        EXPECT_EQ(QFileInfo(entries[1]->localPath).path(), fresh) << "one folder for the run";
        EXPECT_EQ(localFile(entries[0]->localPath), "token\n");
        struct stat folder {};
        ASSERT_EQ(::lstat(QFile::encodeName(fresh).constData(), &folder), 0);
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        EXPECT_EQ(folder.st_uid, ::geteuid());
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged[0].contains(fresh)) << logged[0].toStdString();
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        EXPECT_TRUE(QDir(editFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        watch->state->watchFiles.clear();
    }
}

// A link in the copy's place, to a newer file of the user's, is never read nor uploaded.
TEST_F(EditWatch, ALinkInTheCopysPlaceIsNotUploaded) {
    const std::string remote = putRemote("app.conf", "kept\n");
    editFile("app.conf");
    const QString copy = editFolder + "/app.conf";
    const QString secret = root + "/secret";
    waitForClockPast(QFileInfo(copy).lastModified());
    writeLocal(secret, "private key\n");
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QFile::link(secret, copy));
    nextPass();
    EXPECT_EQ(readFile(remote), "kept\n");
    EXPECT_TRUE(printed().contains("Error monitoring file: " + copy +
                                   ", Error: the working copy is not a regular file"))
        << printed().toStdString();
}

TEST_F(EditWatch, AFailingEntryIsRetriedAndTheOthersGoOn) {
    const std::string gone = putRemote("gone.conf", "1\n");
    const std::string kept = putRemote("kept.conf", "1\n");
    editFile("gone.conf");
    editFile("kept.conf");
    // The first file's folder refuses writes, so its upload fails in every pass.
    runShellCommand("chmod 0555 '" + remoteRoot + "'");
    runShellCommand("chmod 0444 '" + gone + "'");
    typeAndSave(editFolder + "/gone.conf", "2\n");
    typeAndSave(editFolder + "/kept.conf", "2\n");
    nextPass();
    nextPass();
    runShellCommand("chmod 0755 '" + remoteRoot + "'");
    EXPECT_EQ(printed().count("Error monitoring file: " + editFolder + "/gone.conf, Error: "), 2);
    EXPECT_EQ(readFile(gone), "1\n");
    EXPECT_EQ(readFile(kept), "2\n");
    EXPECT_EQ(printed().count("File uploaded to server: "), 1);
}

}  // namespace

// The transfer queue against the loopback sshd: uploads and downloads checked byte for byte
// on this disk, their statuses and toasts, and folder downloads of hostile names.

#include "sftp_world.h"

#include "event_loop.h"
#include "qt_printers.h"
#include "ssh_test_support.h"
#include "task_runner.h"
#include "testing/private_home.h"
#include "testing/resident_memory.h"
#include "testing/small_tmpfs.h"
#include "testing/sshd_server.h"

#include "core/term/term_state.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace std::chrono_literals;

// The source is far larger than the memory allowed for moving it: 200,000,000 bytes against a
// bound of 67,108,864, about a third. A transfer that held the whole file in memory would break
// the bound.
constexpr qint64 kLargeBytes = 200'000'000;
constexpr qint64 kHeldMemoryBound = 64 * 1024 * 1024;

// Random bytes of a fixed seed, written in blocks.
void writeRandom(const QString& path, qint64 bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary);
    // The seed is fixed, so every run writes the same bytes and a failing checksum can be
    // reproduced.
    std::mt19937_64 random(20261216);
    std::vector<std::uint64_t> block(1 << 16);
    for (qint64 written = 0; written < bytes;) {
        for (auto& word : block) {
            word = random();
        }
        // The last block is cut to what is left. A block is 65,536 words of 8 bytes, 524,288 in
        // all, so 200,000,000 bytes take 381 full blocks and a last piece of 246,272.
        const qint64 size = std::min<qint64>(bytes - written, qint64(block.size() * 8));
        out.write(reinterpret_cast<const char*>(block.data()), size);
        written += size;
    }
}

// Every file and folder below `root`, as relative paths, with a file's bytes after "=".
QStringList treeOf(const QString& root) {
    QStringList entries;
    // Hidden and system entries are listed too, so a leftover dot file or a dangling link shows up
    // in the comparison. Linked folders are not descended into, as FollowSymlinks is not given.
    QDirIterator walk(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QFileInfo info = walk.fileInfo();
        QString entry = QDir(root).relativeFilePath(path);
        if (info.isFile()) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            entry += "=" + QString::fromUtf8(file.readAll());
        } else if (info.isDir()) {
            entry += "/";
        }
        entries.append(entry);
    }
    // A directory is walked in no fixed order; sorting lets callers compare with a literal list. A
    // folder comes ahead of its contents, because "sub dir/" is a prefix of "sub dir/x_y=run".
    entries.sort();
    return entries;
}

// Adds to the shared SFTP fixture the queries these tests wait on. A test asks `state` for a
// transfer, spins the event loop until the queue reports an end, then reads the files straight
// from disk, which works for the server's side too as it runs on this machine.
class SftpTransfers : public SftpWorld {
protected:
    QString local(const QString& name) const {
        return QString::fromStdString(testing_support::testRoot().string()) + "/" + name;
    }
    // The index is the row's present place in the queue, so it shifts when earlier rows are
    // cleared. The shared pointer keeps a task readable even after its row has gone.
    std::shared_ptr<FileManager> task(qsizetype index) const {
        return logic->state->fileTasks.at(index);
    }
    // An empty queue does not count as done, so a wait cannot pass before anything was queued. A
    // failed task never reports finished: tests that expect a failure must wait on `failure()`
    // instead, or they would run into the timeout. Finished rows stay in the queue, so a later
    // wait relies on the new row being added before the request returns.
    bool allDone() const {
        for (const auto& queued : logic->state->fileTasks.get()) {
            if (!queued->isFinished()) {
                return false;
            }
        }
        return !logic->state->fileTasks.isEmpty();
    }
    // Counts toasts equal to the whole text, over the entire test so far, so tests compare it with
    // a running total: 1 after the first batch, 2 after the second.
    int doneToasts() const { return int(toasts().count("传输完毕:所有任务已传输完毕")); }
};

TEST_F(SftpTransfers, TwoHundredMegabytesGoUpAndDownWhole) {
    const QString source = local("large.bin");
    writeRandom(source, kLargeBytes);
    const QByteArray expected = sha256Of(source);
    // Created after the source has been written and hashed, and read after both directions, so one
    // bound covers the upload and the download together.
    const testing_support::HeldMemoryMeter held;
    QList<int64_t> seen;

    state->upLoadFiles({source});
    ASSERT_EQ(logic->state->fileTasks.size(), 1);
    const auto upload = task(0);
    // The observed signal object is also the connection's context, so the connection ends with it.
    // Each change appends the count at that moment, which gives the checks below the history and
    // not just the final value.
    QObject::connect(&upload->transferred, &ObservableSignal::changed, &upload->transferred,
                     [&] { seen.append(upload->transferred()); });
    // The wait ends on failure as well as on success, so a broken transfer is reported with its
    // own message by the status check. The second callback gives the byte count by which movement
    // is judged.
    ASSERT_TRUE(
        spinWhileMoving([&] { return upload->isFinished() || !upload->failure().isEmpty(); },
                        [&] { return upload->transferred(); }));
    EXPECT_EQ(upload->status(), FileStatus::Done) << upload->failure().toStdString();
    EXPECT_EQ(upload->totalSize(), kLargeBytes);
    EXPECT_EQ(upload->progress(), 100);
    // The count moves while the file does, a few times a second at least, not only at the end.
    EXPECT_GT(seen.size(), 10) << "progress while it moves";
    // Equal neighbours are allowed, but a count that ever fell back would fail here.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), kLargeBytes);
    EXPECT_EQ(sha256Of(remote("large.bin")), expected);
    EXPECT_EQ(doneToasts(), 1);

    // Fetches back the file just uploaded, so the checksum of the original source serves for both
    // directions.
    state->downloadEntry("large.bin", false);
    ASSERT_EQ(logic->state->fileTasks.size(), 2);
    const auto download = task(1);
    ASSERT_TRUE(
        spinWhileMoving([&] { return download->isFinished() || !download->failure().isEmpty(); },
                        [&] { return download->transferred(); }));
    EXPECT_EQ(download->status(), FileStatus::Done) << download->failure().toStdString();
    EXPECT_EQ(download->transferred(), kLargeBytes);
    EXPECT_EQ(sha256Of(downloads + "/large.bin"), expected);
    EXPECT_EQ(doneToasts(), 2);
    EXPECT_LT(held.peakGrowth(), kHeldMemoryBound);
    QFile::remove(source);
}

TEST_F(SftpTransfers, EmptyFilesReachDoneBothWays) {
    const QString source = local("empty.txt");
    // Opening for writing creates the file, and the temporary closes it at the end of the
    // statement, leaving zero bytes.
    QFile(source).open(QIODevice::WriteOnly);
    state->upLoadFiles({source});
    ASSERT_TRUE(spinUntil([&] { return allDone(); }));
    EXPECT_TRUE(std::filesystem::exists(remoteRoot + "/empty.txt"));
    // With a size of 0 there is no ratio of moved to total bytes to take a percentage from; a
    // finished empty file must still show 100.
    EXPECT_EQ(task(0)->progress(), 100);

    putRemote("nothing", "");
    state->downloadEntry("nothing", false);
    ASSERT_TRUE(spinUntil([&] { return allDone(); }));
    // Existence is checked on its own because QFileInfo also gives size 0 for a file that is not
    // there.
    EXPECT_TRUE(QFileInfo(downloads + "/nothing").isFile());
    EXPECT_EQ(QFileInfo(downloads + "/nothing").size(), 0);
    EXPECT_EQ(doneToasts(), 2);
}

TEST_F(SftpTransfers, TwoUploadsInARowUploadTwiceAndAFolderFails) {
    const QString a = local("a.txt");
    const QString b = local("b.txt");
    ssh_test::writeFile(a.toStdString(), "first");
    ssh_test::writeFile(b.toStdString(), "second");
    state->upLoadFiles({a});
    // The second request is made without waiting for the first, so it must join the queue as a row
    // of its own and neither replace nor drop the earlier one.
    state->upLoadFiles({b});
    ASSERT_TRUE(spinUntil([&] { return allDone(); }));
    EXPECT_EQ(logic->state->fileTasks.size(), 2);
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/a.txt"), "first");
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/b.txt"), "second");

    const QString folder = local("a-folder");
    QDir().mkpath(folder);
    state->upLoadFiles({folder});
    ASSERT_TRUE(spinUntil([&] { return !task(2)->failure().isEmpty(); }));
    // A failed task keeps the status Queued; only its failure text tells it from one that is still
    // waiting. That is why it counts as unfinished below.
    EXPECT_EQ(task(2)->status(), FileStatus::Queued);
    EXPECT_EQ(toasts().filter("文件上传失败:").size(), 1) << toasts().join('\n').toStdString();
    EXPECT_EQ(state->getUnfinishedTasks().size(), 1);
    // Clearing keeps the failed one; cancelling it shows no done toast.
    const int toastsBefore = doneToasts();
    // Rows 0 and 1 are done and go; the failed folder moves from index 2 to index 0, which is how
    // it is addressed from here on.
    state->clearFinished();
    ASSERT_EQ(logic->state->fileTasks.size(), 1);
    state->cancelTask(task(0));
    EXPECT_TRUE(logic->state->fileTasks.isEmpty());
    EXPECT_EQ(doneToasts(), toastsBefore);
}

TEST_F(SftpTransfers, AFailedDownloadIsToldAndStaysUnfinished) {
    state->downloadEntry("missing.bin", false);
    ASSERT_TRUE(spinUntil([&] { return !task(0)->failure().isEmpty(); }));
    EXPECT_NE(task(0)->status(), FileStatus::Done);
    const QStringList failed = toasts().filter("文件下载失败:");
    ASSERT_EQ(failed.size(), 1);
    // The toast has to carry the reason for the failure, not just the fact of it.
    EXPECT_TRUE(failed[0].contains("No such file")) << failed[0].toStdString();
    state->clearFinished();
    EXPECT_EQ(logic->state->fileTasks.size(), 1) << "clearing leaves the failed task";
}

TEST_F(SftpTransfers, AFolderOfHostileNamesArrivesSanitisedAndLeavesNothingBehind) {
    // The quote would end a single-quoted shell word, and the rest would then run as a command
    // creating PWN. The checks at the end look for that file in the server's home and in the
    // remote root.
    const std::string folder = "it's $(touch PWN)";
    remoteFolder(folder);
    remoteFolder(folder + "/sub dir");
    putRemote(folder + "/a:b?.txt", "colon");
    putRemote(folder + "/sub dir/$(touch PWN).txt", "dollar");
    putRemote(folder + "/sub dir/x<>y", "run");
    // An archive with the folder's name plus .tar.gz already exists on both sides. The temporary
    // archive must therefore take another name, and the cleanup must not remove either of these.
    putRemote(folder + ".tar.gz", "the user's own");
    ssh_test::writeFile(
        (downloads + "/" + QString::fromStdString(folder) + ".tar.gz").toStdString(),
        "the user's local file");

    state->downloadEntry(QString::fromStdString(folder), true);
    ASSERT_EQ(logic->state->fileTasks.size(), 1);
    const auto download = task(0);
    EXPECT_EQ(download->folderName(), QString::fromStdString(folder));
    EXPECT_EQ(download->isFolder(), 1);
    const QString unpacked = downloads + "/" + QString::fromStdString(folder);
    ASSERT_TRUE(
        spinUntil([&] { return download->isFinished() || !download->failure().isEmpty(); }, 60000));
    ASSERT_TRUE(download->failure().isEmpty()) << download->failure().toStdString();
    // The unpacking follows the done row; the packed file goes once it is unpacked.
    ASSERT_TRUE(spinUntil([&] {
        // The one archive expected to remain is the user's own; while the downloaded one is still
        // there the count is 2.
        return QDir(downloads)
                       .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                       .filter(".tar.gz")
                       .size() == 1 &&
               QFileInfo(unpacked).isDir();
    }));
    // Characters such as ":" and "?" become "_" on this disk, and a run of them becomes a single
    // one: "x<>y" arrives as "x_y". Spaces, "$" and parentheses are kept.
    EXPECT_EQ(treeOf(unpacked),
              QStringList({"a_b_.txt=colon", "sub dir/", "sub dir/$(touch PWN).txt=dollar",
                           "sub dir/x_y=run"}));
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/" + folder + ".tar.gz"), "the user's own");
    EXPECT_EQ(ssh_test::readFile(
                  (downloads + "/" + QString::fromStdString(folder) + ".tar.gz").toStdString()),
              "the user's local file");
    // Two entries are left in the remote root, the folder and the user's own archive. The iterator
    // also returns dot files, so a hidden leftover would be counted.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(remoteRoot),
                            std::filesystem::directory_iterator()),
              2)
        << "the packed file is gone from the server";
    EXPECT_FALSE(std::filesystem::exists(sshd("HOME_DIR") + "/PWN"));
    EXPECT_FALSE(std::filesystem::exists(remoteRoot + "/PWN"));
    EXPECT_EQ(state->downloadedItemPath(*download), unpacked);
}

// One entry to download and the decoy set beside it. `folder` decides whether the entry travels as
// a single file or as a packed folder.
struct BackslashCase {
    const char* name;
    bool folder;
    const char* decoy;  // where the name leads when its backslash is read otherwise
};

// A backslash in a listed name is a character of it, for the server and on this disk: the
// download holds the server's names and bytes, not those of a decoy where the name would
// lead with the backslash read as a separator ("by\name.txt") or as a tar escape ("a\fb",
// a form feed for GNU tar unless told otherwise).
TEST_F(SftpTransfers, ANameWithABackslashDownloadsTheServersEntryUnderItsOwnName) {
    // These are C++ literals, so "\\" is one backslash in the name. The last decoy is different:
    // its "\f" is a real form feed, making a name of three characters, "a", 0x0C and "b".
    const BackslashCase cases[] = {
        {"by\\name.txt", false, "by/name.txt"},
        {"dev-disk-by\\x2duuid.swap", false, "dev-disk-by/x2duuid.swap"},
        {"a\\fb", true, "a\fb"},
    };
    const std::string inside = "dev-disk-by\\x2duuid.swap";
    for (const BackslashCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string decoy = c.decoy;
        // For "by/name.txt" this creates the folder "by". The form feed decoy has no slash, so
        // find returns npos and substr keeps the whole name, which is itself the decoy folder.
        remoteFolder(decoy.substr(0, decoy.find('/')));
        if (c.folder) {
            remoteFolder(c.name);
            // The real folder and the decoy hold a file of the same name with different bytes, so
            // only the content can tell which of them was packed.
            putRemote(std::string(c.name) + "/" + inside, "the server's");
            putRemote(decoy + "/" + inside, "decoy");
        } else {
            putRemote(c.name, "the server's");
            putRemote(decoy, "decoy");
        }
        state->downloadEntry(QString::fromUtf8(c.name), c.folder);
        ASSERT_TRUE(spinUntil([&] { return allDone(); }, 60000))
            << toasts().join('\n').toStdString();
        // Rows from earlier cases stay in the queue, so the current one is the last.
        const auto download = task(logic->state->fileTasks.size() - 1);
        const QString arrived = downloads + "/" + QString::fromUtf8(c.name);
        EXPECT_EQ(state->downloadedItemPath(*download), arrived);
        if (c.folder) {
            // Unpacked once the packed file has left the download folder.
            ASSERT_TRUE(spinUntil([&] {
                return QFileInfo(arrived).isDir() && QDir(downloads)
                                                         .entryList(QDir::Files | QDir::Hidden)
                                                         .filter(".tar.gz")
                                                         .isEmpty();
            }));
            EXPECT_EQ(treeOf(arrived),
                      QStringList({QString::fromStdString(inside) + "=the server's"}));
        } else {
            EXPECT_EQ(ssh_test::readFile(arrived.toStdString()), "the server's");
        }
    }
    EXPECT_TRUE(toasts().filter("部分文件未下载").isEmpty()) << toasts().join('\n').toStdString();
    EXPECT_TRUE(toasts().filter("文件下载失败").isEmpty()) << toasts().join('\n').toStdString();
}

// As the server's user, a file of mode 000 cannot be read; tar leaves it out with status 2
// and packs the rest.
TEST_F(SftpTransfers, AFolderWithAnUnreadableFileArrivesWithoutItAndSaysSo) {
    remoteFolder("logs");
    putRemote("logs/readable.log", "read me");
    // `putRemote` returns the path of the file it wrote, which lets its mode be taken away in the
    // same step.
    std::filesystem::permissions(putRemote("logs/secret.log", "hidden"),
                                 std::filesystem::perms::none);
    state->downloadEntry("logs", true);
    ASSERT_TRUE(
        spinUntil([&] { return task(0)->isFinished() || !task(0)->failure().isEmpty(); }, 60000));
    // Leaving out a file is not a failed download: the task finishes without a failure and the gap
    // is told in a separate toast.
    ASSERT_TRUE(task(0)->failure().isEmpty()) << task(0)->failure().toStdString();
    const QString unpacked = downloads + "/logs";
    ASSERT_TRUE(spinUntil([&] { return !toasts().filter("部分文件未下载:").isEmpty(); }))
        << toasts().join("\n").toStdString();
    EXPECT_EQ(treeOf(unpacked), QStringList({"readable.log=read me"}));
    const QString warning = toasts().filter("部分文件未下载:").front();
    EXPECT_TRUE(warning.contains("secret.log")) << warning.toStdString();
    EXPECT_TRUE(toasts().filter("文件下载失败").isEmpty()) << toasts().join("\n").toStdString();
}

TEST_F(SftpTransfers, AFolderNamedAsAnOptionIsAFolderForTar) {
    // If tar took the folder's name as its --index-file option, it would write its listing into
    // "victim". The unchanged content checked at the end shows that the name was treated as a
    // folder.
    putRemote("victim", "keep me");
    remoteFolder("--index-file=victim");
    putRemote("--index-file=victim/inside", "in");
    // The "." row names the folder itself.
    tab->pathController.set(remote("--index-file=victim"));
    // "." is no use as a local name, so the folder has to arrive under the last part of the
    // current path, as the wait below expects.
    state->downloadEntry(".", true);
    ASSERT_TRUE(
        spinUntil([&] { return task(0)->isFinished() || !task(0)->failure().isEmpty(); }, 60000));
    ASSERT_TRUE(task(0)->failure().isEmpty()) << task(0)->failure().toStdString();
    ASSERT_TRUE(
        spinUntil([&] { return QFileInfo(downloads + "/--index-file=victim/inside").exists(); }));
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/victim"), "keep me");
}

// `upload` decides which side holds the older copy; `name` goes into the file name and the trace,
// so the two cases never share a file.
struct ReplaceCase {
    const char* name;
    bool upload;
};

// A transfer over an older copy replaces it whole, keeps its permission bits and leaves no
// part file behind; a local name that is a link stays a link to the replaced file.
TEST_F(SftpTransfers, ATransferOverAnOlderCopyReplacesItAndKeepsItsMode) {
    // 0640 differs from the 0644 a new file gets under the common umask of 022 and from the 0600
    // usual for temporary files, so a mode that was not carried over shows.
    const auto mode = std::filesystem::perms(0640);
    const ReplaceCase cases[] = {{"download", false}, {"upload", true}};
    QDir().mkpath(downloads);
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool upload = c.upload;
        const std::string name = std::string("replaced-") + c.name + ".txt";
        const QString source = local(QString::fromStdString(name));
        // Both sides first get the new content, then the destination is overwritten with the old:
        // the server's file for an upload, the one in the download folder for a download.
        ssh_test::writeFile(source.toStdString(), "new copy");
        putRemote(name, "new copy");
        const std::string old = upload ? remoteRoot + "/" + name
                                       : (downloads + "/" + source.section('/', -1)).toStdString();
        if (upload) {
            putRemote(name, "old copy");
        } else {
            ssh_test::writeFile(old, "old copy");
        }
        std::filesystem::permissions(old, mode);
        if (upload) {
            state->upLoadFiles({source});
        } else {
            state->downloadEntry(QString::fromStdString(name), false);
        }
        ASSERT_TRUE(spinUntil([&] { return allDone(); }));
        EXPECT_EQ(ssh_test::readFile(old), "new copy");
        EXPECT_EQ(std::filesystem::status(old).permissions(), mode);
        EXPECT_EQ(partsIn(downloads), QStringList());
        EXPECT_EQ(partsIn(remote("")), QStringList());
    }

    const QString elsewhere = local("elsewhere");
    QDir().mkpath(elsewhere);
    ssh_test::writeFile((elsewhere + "/real.txt").toStdString(), "old copy");
    // The link sits in the download folder while its target lies elsewhere. Renaming a finished
    // part file onto the link's own path would replace the link and leave the target old, so both
    // are checked, as is the target's folder for leftover parts.
    ASSERT_TRUE(QFile::link(elsewhere + "/real.txt", downloads + "/linked.txt"));
    putRemote("linked.txt", "new through the link");
    state->downloadEntry("linked.txt", false);
    ASSERT_TRUE(spinUntil([&] { return allDone(); }));
    EXPECT_TRUE(QFileInfo(downloads + "/linked.txt").isSymLink());
    EXPECT_EQ(ssh_test::readFile((elsewhere + "/real.txt").toStdString()), "new through the link");
    EXPECT_EQ(partsIn(elsewhere), QStringList());

    putRemote("real-up.txt", "old copy");
    std::filesystem::create_symlink(remoteRoot + "/real-up.txt", remoteRoot + "/linked-up.txt");
    // The link is made directly by the test process, so it is handed over to the server's user
    // explicitly.
    giveToServerUser(remoteRoot + "/linked-up.txt");
    ssh_test::writeFile(local("linked-up.txt").toStdString(), "new through the remote link");
    state->upLoadFiles({local("linked-up.txt")});
    ASSERT_TRUE(spinUntil([&] { return allDone(); }));
    EXPECT_TRUE(std::filesystem::is_symlink(remoteRoot + "/linked-up.txt"));
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/real-up.txt"), "new through the remote link");
    EXPECT_EQ(partsIn(remote("")), QStringList());
}

// The download folder fills up halfway: the failure says why, and the older copy stays.
TEST_F(SftpTransfers, ADownloadIntoAFullDiskSaysWhyAndKeepsTheOlderCopy) {
    // The disk holds 524,288 bytes and the file has 2,000,000, so the space runs out in
    // mid-transfer.
    testing_support::SmallTmpfs disk(downloads.toStdString(), 512 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.refusal();
    }
    // Written after the mount: a file put there earlier would be hidden beneath the mounted disk.
    ssh_test::writeFile((downloads + "/full.bin").toStdString(), "old copy");
    putRemote("full.bin", std::string(2'000'000, 'f'));
    // A connection made after the mount, so that its worker sees the small disk.
    const auto onFullDisk = open(passwordHost(QStringLiteral("full-disk")));
    ASSERT_TRUE(onFullDisk->sftpClient) << screen(*onFullDisk).toStdString();
    onFullDisk->pathController.set(remote(""));
    state->setTab(onFullDisk);
    state->downloadEntry("full.bin", false);
    ASSERT_TRUE(spinUntil([&] { return !task(0)->failure().isEmpty(); }));
    EXPECT_TRUE(task(0)->failure().startsWith("full.bin：本地文件无法读写（"))
        << task(0)->failure().toStdString();
    EXPECT_TRUE(task(0)->failure().contains("No space left on device"))
        << task(0)->failure().toStdString();
    // The kind separates a fault on this disk from one on the server, beyond what the message text
    // says.
    EXPECT_EQ(task(0)->failureKind(), TransferFailure::LocalFile);
    EXPECT_EQ(ssh_test::readFile((downloads + "/full.bin").toStdString()), "old copy");
    EXPECT_EQ(partsIn(downloads), QStringList());
}

// Writes fail past the first megabyte on this server's side (a file size limit, as a full
// disk would): the upload fails, removes its part file and leaves the older copy.
const char* const kLimitedSftp = R"(#!/usr/bin/python3
import os, resource, signal
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (1_000_000, 1_000_000))
os.execv('/usr/lib/openssh/sftp-server', ['sftp-server'])
)";

// In the script, SIGXFSZ is ignored because its default action would kill the process at the
// limit; ignored, the write returns an error that the SFTP server can report. Both the ignored
// signal and the limit survive exec, so they hold for the real sftp-server.
TEST_F(SftpTransfers, AnUploadTheServerCannotStoreRemovesItsPartAndKeepsTheOlderCopy) {
    const std::string fakes = remoteFolder(".fakes");
    ssh_test::writeFile(fakes + "/limited", kLimitedSftp);
    std::filesystem::permissions(fakes + "/limited", std::filesystem::perms(0755));
    KORVANE_START_SSHD(limited, "Subsystem sftp " + fakes + "/limited");
    putRemote("limited.bin", "old copy");
    const QString source = local("limited.bin");
    // Three times the limit of 1,000,000 bytes, so some of the file is already stored when writes
    // begin to fail.
    writeRandom(source, 3'000'000);
    showOn(limited, QStringLiteral("limited"));
    state->upLoadFiles({source});
    ASSERT_TRUE(spinUntil([&] { return !task(0)->failure().isEmpty(); }));
    EXPECT_FALSE(task(0)->isFinished());
    EXPECT_EQ(toasts().filter("文件上传失败:").size(), 1) << toasts().join('\n').toStdString();
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/limited.bin"), "old copy");
    // The part file may go only after the failure has been reported, so its removal is waited for
    // and not checked at once.
    EXPECT_TRUE(spinUntil([&] { return partsIn(remote("")).isEmpty(); }));
}

// Folders of names a shell or a Windows habit would read otherwise, walked two levels deep:
// every operation reaches the entry inside as the server listed it, and a decoy where a
// backslash read as "/" would lead stays as it was.
TEST_F(SftpTransfers, EveryOperationTwoFoldersDeepReachesTheListedEntry) {
    // Each name sets its own trap: a backslash, double and trailing spaces, quotes, a command
    // substitution, a line feed, a leading dash as in an option, and two dots that do not mean the
    // parent.
    const char* const folders[] = {
        "system-systemd\\x2dfsck.slice",
        "with  spaces ",
        "it's \"quoted\"",
        "$(touch pwned)",
        "new\nline",
        "-rf",
        "a..b",
        "..x",
    };
    const QString upload = local("up.txt");
    ssh_test::writeFile(upload.toStdString(), "uploaded");
    for (const char* name : folders) {
        SCOPED_TRACE(name);
        const std::string outer = name;
        const std::string inner = outer + "/" + outer;
        remoteFolder(inner);
        putRemote(inner + "/f.txt", "right");
        putRemote(inner + "/gone.txt", "right");
        std::string decoy = inner;
        // Only the first name has a backslash, so only it gets a decoy:
        // "system-systemd\x2dfsck.slice" becomes the two levels "system-systemd/x2dfsck.slice",
        // and the doubled path becomes four.
        std::replace(decoy.begin(), decoy.end(), '\\', '/');
        const bool hasDecoy = decoy != inner;
        if (hasDecoy) {
            remoteFolder(decoy);
            putRemote(decoy + "/f.txt", "decoy");
            putRemote(decoy + "/gone.txt", "decoy");
        }
        const QStringList decoyTree = hasDecoy ? treeOf(remote(decoy)) : QStringList();

        // The clock is moved on a second before each navigation, rename and removal, so no two of
        // them fall on the same time.
        clock->advance(1s);
        state->navigateToFolder(remote(""), 1);
        ASSERT_TRUE(listed());
        // The inner folder has the same name as the outer one, so the same step is taken twice.
        // Each listing must arrive before the next step, which picks its entry from the folder
        // then shown.
        for (int depth = 0; depth < 2; ++depth) {
            clock->advance(1s);
            state->navigateToFolder(QString::fromStdString(outer), 0);
            ASSERT_TRUE(listed());
        }
        EXPECT_EQ(tab->pathController(), remote(inner));
        EXPECT_TRUE(names().contains("f.txt")) << names().join(',').toStdString();
        // A copied path shows its line feeds as text: pasted into a shell, one would run
        // what follows it.
        const auto copied = [](QString path) { return path.replace('\n', "\\x0a"); };
        EXPECT_EQ(state->copyPathOf(QString("f.txt")), copied(remote(inner + "/f.txt")));
        EXPECT_EQ(state->copyPathOf(std::nullopt), copied(remote(inner)));

        clock->advance(1s);
        EXPECT_TRUE(runTask(state->rename("f.txt", "renamed.txt")));
        EXPECT_EQ(ssh_test::readFile(remoteRoot + "/" + inner + "/renamed.txt"), "right");
        clock->advance(1s);
        EXPECT_TRUE(runTask(state->removes("gone.txt", false)));
        EXPECT_FALSE(std::filesystem::exists(remoteRoot + "/" + inner + "/gone.txt"));

        // Downloads the entry under its new name while an upload into the same folder is queued
        // right behind it; the one wait below covers both.
        state->downloadEntry("renamed.txt", false);
        state->upLoadFiles({upload});
        ASSERT_TRUE(spinUntil([&] { return allDone(); }, 60000))
            << toasts().join('\n').toStdString();
        EXPECT_EQ(ssh_test::readFile((downloads + "/renamed.txt").toStdString()), "right");
        // Every folder's download lands under this same name with the same bytes, so a copy left
        // here would let the next round pass without a download.
        QFile::remove(downloads + "/renamed.txt");
        EXPECT_EQ(ssh_test::readFile(remoteRoot + "/" + inner + "/up.txt"), "uploaded");

        clock->advance(1s);
        state->navigateToFolder("..", 0);
        EXPECT_EQ(tab->pathController(), remote(outer));
        ASSERT_TRUE(listed());
        // The outer folder holds nothing but the inner one, so a rename, removal or upload that
        // landed one level too high would show here.
        EXPECT_EQ(names(), QStringList({".", "..", QString::fromStdString(outer)}));
        if (hasDecoy) {
            // The decoy holds its own f.txt and gone.txt, so a rename, removal or upload that went
            // astray would change this tree.
            EXPECT_EQ(treeOf(remote(decoy)), decoyTree);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(remoteRoot + "/pwned"));
    // The bare word for failure matches the toast of any failed operation, over all the folders.
    EXPECT_TRUE(toasts().filter("失败").isEmpty()) << toasts().join('\n').toStdString();
}

}  // namespace

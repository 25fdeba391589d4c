// A folder download from a server whose first tar on the PATH is hostile: it packs names
// that climb out, absolute names, links and a file through a link, or fails. Nothing may
// land outside the folder's own place in the download folder, and a failed packing is told.

#include "sftp_world.h"

#include "event_loop.h"
#include "qt_printers.h"
#include "ssh_test_support.h"
#include "testing/private_home.h"
#include "testing/sshd_server.h"

#include "core/term/term_state.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// `outside` is the folder the hostile names aim at.
std::string hostileTar(const std::string& outside) {
    // The script finds the archive path right after -czvf and the folder as the last argument, so
    // it depends on the download's tar command keeping that shape. The outside path is pasted into
    // a quoted Python string and must hold no quote or backslash. Entry order matters: link comes
    // before link/through, so an extractor that had created the link would write through it into
    // outside.
    return R"(#!/usr/bin/python3
import io, sys, tarfile
args = sys.argv[1:]
out, folder = args[args.index('-czvf') + 1], args[-1]
if folder == 'fails':
    sys.stderr.write('tar: cannot pack\n')
    sys.exit(2)
OUTSIDE = ')" +
           outside + R"('
with tarfile.open(out, 'w:gz') as packed:
    def add(name, data=b'x', kind=tarfile.REGTYPE, link=''):
        info = tarfile.TarInfo(name)
        info.type, info.linkname = kind, link
        info.size = len(data) if kind == tarfile.REGTYPE else 0
        packed.addfile(info, io.BytesIO(data) if kind == tarfile.REGTYPE else None)
    add(folder + '/', kind=tarfile.DIRTYPE)
    add(folder + '/ok', b'fine')
    add('../climbed')
    add(folder + '/../../climbed-too')
    add(OUTSIDE + '/absolute')
    add(folder + '/link', kind=tarfile.SYMTYPE, link=OUTSIDE)
    add(folder + '/link/through')
    add(folder + '/hard', kind=tarfile.LNKTYPE, link=OUTSIDE + '/hard-target')
    add(folder + '/device', kind=tarfile.CHRTYPE)
    add('other/elsewhere')
)";
}

// Each test downloads a folder through a server of its own, on which the script above answers to
// the name tar. The script has to be in place before the tab connects and asks for a folder.
class SftpHostileTar : public SftpWorld {
protected:
    void SetUp() override {
        SftpWorld::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before its fixture is used.
        if (IsSkipped()) {
            return;
        }
        outside = QString::fromStdString(testing_support::testRoot().string()) + "/outside";
        QDir().mkpath(outside);
        const std::string fakes = remoteFolder(".fakes");
        ssh_test::writeFile(fakes + "/tar", hostileTar(outside.toStdString()));
        // Without the execute bit the PATH search would pass over the script and the real tar
        // would run.
        std::filesystem::permissions(fakes + "/tar", std::filesystem::perms(0755));
        // The fake's folder leads the PATH; the system folders stay behind it so that other
        // commands still resolve.
        server.emplace(std::vector<std::string>{"SetEnv PATH=" + fakes + ":/usr/bin:/bin"});
        if (!server->env()) {
            GTEST_SKIP() << server->whyNot();
        }
        hostile = showOn(*server->env(), QStringLiteral("hostile"));
    }
    void TearDown() override {
        // The tab is released first and the server stopped last, so that connections end while
        // their server still runs.
        hostile.reset();
        SftpWorld::TearDown();
        server.reset();
    }
    // Hidden and special entries are included so that stray part files and links show. Links are
    // listed but not followed.
    QStringList everythingBelow(const QString& root) const {
        QStringList found;
        QDirIterator walk(root,
                          QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            walk.next();
            found.append(QDir(root).relativeFilePath(walk.filePath()));
        }
        found.sort();
        return found;
    }

    QString outside;
    std::optional<testing_support::SshdServer> server;
    std::shared_ptr<TermModel> hostile;
};

TEST_F(SftpHostileTar, NothingLandsOutsideTheFolder) {
    remoteFolder("site");
    // The fake tar never packs this file. That site/ok arrives and site/real does not shows that
    // the hostile archive was the one unpacked.
    putRemote("site/real", "r");
    state->downloadEntry("site", true);
    const auto task = logic->state->fileTasks.at(0);
    // Waiting for either outcome lets a failure report its text at once instead of running out the
    // 60 seconds.
    ASSERT_TRUE(spinUntil([&] { return task->isFinished() || !task->failure().isEmpty(); }, 60000));
    ASSERT_TRUE(task->failure().isEmpty()) << task->failure().toStdString();
    // A finished task is not taken as proof of a finished unpacking: the test waits for an
    // extracted file and then for the archive to go, before it compares the whole tree.
    ASSERT_TRUE(spinUntil([&] { return QFileInfo(downloads + "/site/ok").exists(); }));
    ASSERT_TRUE(spinUntil([&] { return everythingBelow(downloads).filter(".tar.gz").isEmpty(); }));
    // site/link is a plain folder here: the link entry was passed over, and link/through then got
    // a real parent folder. The hard link, the device and the names outside site are absent.
    EXPECT_EQ(everythingBelow(downloads),
              QStringList({"site", "site/link", "site/link/through", "site/ok"}));
    EXPECT_FALSE(QFileInfo(downloads + "/site/link").isSymLink());
    EXPECT_TRUE(everythingBelow(outside).isEmpty());
    EXPECT_FALSE(QFileInfo(downloads + "/../climbed").exists());
}

TEST_F(SftpHostileTar, AFailedPackingIsToldAndLeavesNothing) {
    remoteFolder("fails");
    state->downloadEntry("fails", true);
    const auto task = logic->state->fileTasks.at(0);
    ASSERT_TRUE(spinUntil([&] { return !task->failure().isEmpty(); }, 60000));
    // The text the fake writes to stderr has to reach the user, not just its exit status of 2.
    EXPECT_TRUE(task->failure().contains("cannot pack")) << task->failure().toStdString();
    EXPECT_FALSE(task->isFinished());
    EXPECT_EQ(toasts().filter("文件下载失败:").size(), 1);
    ASSERT_TRUE(spinUntil([&] { return !std::filesystem::exists(remoteRoot + "/fails.tar.gz"); }));
    EXPECT_TRUE(everythingBelow(downloads).isEmpty());
}

}  // namespace

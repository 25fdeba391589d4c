// The panel's listing of a real folder, its navigation, the refresh guard on the test clock,
// following the terminal's directory, and the file operations checked on disk.

#include "sftp_world.h"

#include "event_loop.h"
#include "qt_printers.h"
#include "ssh_test_support.h"
#include "task_runner.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

// Drives the panel against a real folder on a test server and checks both what it shows and what
// the disk holds. Listings are asynchronous: an action starts one, listed() waits for it, and
// names() or fileItems is read afterwards. Refreshes are spaced by a guard on a test clock, so
// many steps advance it by a second before an action that has to list at once. The fileListing
// counter rises with each listing started, which makes a held back refresh visible as a count that
// has not risen yet.
class SftpListing : public SftpWorld {};

TEST_F(SftpListing, TheFixtureListsInOrderWithItsTypes) {
    for (const char* folder : {".git", "src", "B", "a", ".A", ".b"}) {
        remoteFolder(folder);
    }
    for (const char* file : {"Makefile", "a.c", ".bashrc", "PHOTO.JPG", "x.tar.gz", "README"}) {
        putRemote(file, "bytes");
    }
    putRemote("five", "12345");
    std::filesystem::create_directory_symlink(remoteRoot + "/src", remoteRoot + "/folderlink");

    // Capitals come before small letters within each group, so B precedes a and README precedes
    // a.c. folderlink stands among the files, between five and x.tar.gz, although it leads to a
    // folder.
    EXPECT_EQ(rowsOf(remote("")),
              QStringList({".", "..", ".A", ".b", ".git", "B", "a", "src", "Makefile", "PHOTO.JPG",
                           "README", "a.c", "five", "folderlink", "x.tar.gz", ".bashrc"}));
    QHash<QString, FileItem> byName;
    for (const FileItem& item : tab->fileItems.get()) {
        byName.insert(item.name, item);
    }
    EXPECT_EQ(byName["src"].type, "folder");
    EXPECT_EQ(byName[".."].type, "folder");
    EXPECT_EQ(byName["PHOTO.JPG"].type, "image");
    EXPECT_EQ(byName["x.tar.gz"].type, "zip");
    EXPECT_EQ(byName["README"].type, "unknown");
    EXPECT_EQ(byName["a.c"].type, "code");
    EXPECT_EQ(byName["folderlink"].type, "unknown") << "a link to a folder is a file";
    EXPECT_EQ(byName["five"].size, 5);
    // Compared in whole seconds, because SFTP version 3 carries file times without fractions.
    EXPECT_EQ(byName["five"].modified.toSecsSinceEpoch(),
              QFileInfo(remote("five")).lastModified().toSecsSinceEpoch());
}

TEST_F(SftpListing, NavigationMovesThePathFieldAndListsThere) {
    remoteFolder("var");
    remoteFolder("var/log");
    putRemote("var/log/syslog", "x");
    // Moves past the guard left by the previous listing; otherwise the next refresh would be held
    // back.
    clock->advance(1s);
    // In these tests 1 goes with a full path and 0 with a name taken relative to the path field.
    state->navigateToFolder(remote("var"), 1);
    ASSERT_TRUE(listed());
    clock->advance(1s);
    state->navigateToFolder("log", 0);
    // The path field changes at once, before the listing it starts has arrived.
    EXPECT_EQ(tab->pathController(), remote("var/log"));
    ASSERT_TRUE(listed());
    EXPECT_TRUE(names().contains("syslog"));
    clock->advance(1s);
    state->navigateToFolder("..", 0);
    EXPECT_EQ(tab->pathController(), remote("var"));
    ASSERT_TRUE(listed());
    clock->advance(1s);
    state->navigateToFolder(".", 0);
    EXPECT_EQ(tab->pathController(), remote("var"));

    // A folder that cannot be listed stays empty, and its path stays for the next refresh.
    clock->advance(1s);
    state->navigateToFolder("missing", 0);
    EXPECT_EQ(tab->pathController(), remote("var/missing"));
    ASSERT_TRUE(listed());
    EXPECT_TRUE(tab->fileItems.isEmpty());
    const uint64_t listings = tab->fileListing;
    // Lets queued reactions to the emptied list run; without this the counter would be unchanged
    // simply because nothing had had its turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->fileListing, listings) << "an empty listing starts no other";
}

TEST_F(SftpListing, ARefreshWithinTheGuardRunsOnceItIsOver) {
    remoteFolder("A");
    remoteFolder("B");
    putRemote("B/only-in-b", "x");

    // 0.2 s after the last one: held back, then carried out, of the path as it is then.
    clock->advance(1s);
    uint64_t before = tab->fileListing;
    state->navigateToFolder(remote("A"), 1);
    clock->advance(200ms);
    state->navigateToFolder(remote("B"), 1);
    EXPECT_EQ(tab->fileListing, before + 1) << "the second is held back";
    clock->advance(100ms);
    // 200 ms and 100 ms add up to the 0.3 s guard, so the held refresh starts on this step. It
    // reads the path field only now, which is why it lists B.
    EXPECT_EQ(tab->fileListing, before + 2);
    ASSERT_TRUE(listed());
    EXPECT_TRUE(names().contains("only-in-b"));

    // Three within 0.3 s: two listings.
    clock->advance(1s);
    before = tab->fileListing;
    // The call at 0 ms lists at once; those at 100 and 200 ms merge into a single listing at 300
    // ms.
    state->refreshFiles();
    clock->advance(100ms);
    state->refreshFiles();
    clock->advance(100ms);
    state->refreshFiles();
    clock->advance(1s);
    EXPECT_EQ(tab->fileListing, before + 2);

    // 0.4 s apart: both at once.
    before = tab->fileListing;
    state->refreshFiles();
    clock->advance(400ms);
    state->refreshFiles();
    EXPECT_EQ(tab->fileListing, before + 2);
    // A further second shows that neither call left a delayed refresh behind.
    clock->advance(1s);
    EXPECT_EQ(tab->fileListing, before + 2);
    ASSERT_TRUE(listed());
}

TEST_F(SftpListing, FollowingTwoQuickCdsEndsOnTheSecond) {
    remoteFolder("A");
    remoteFolder("B");
    putRemote("B/only-in-b", "x");
    setFollow(true);
    clock->advance(1s);
    // Two cds typed quickly: the pane's Enter hands each to directory tracking.
    tab->trackDirectory(remote("A"));
    tab->trackDirectory(remote("B"));
    // The tab's own directory and the panel's path field are separate values. The field follows
    // the tab, so the two are awaited in that order.
    ASSERT_TRUE(spinUntil([&] { return tab->currentPath() == remote("B"); }, 15000));
    ASSERT_TRUE(spinUntil([&] { return tab->pathController() == remote("B"); }));
    // A refresh held back by the guard starts only when the test clock moves, so this has to come
    // before waiting for the listing.
    clock->advance(1s);
    ASSERT_TRUE(listed());
    EXPECT_TRUE(names().contains("only-in-b"));

    // Off: the panel stays.
    setFollow(false);
    clock->advance(1s);
    tab->trackDirectory(remote("A"));
    ASSERT_TRUE(spinUntil([&] { return tab->currentPath() == remote("A"); }, 15000));
    // Gives an unwanted follow its chance to happen before the path is checked to be still B.
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->pathController(), remote("B"));
}

TEST_F(SftpListing, AnotherTabShownNoLongerMovesThePanel) {
    setFollow(true);
    remoteFolder("A");
    const auto other = open(passwordHost(QStringLiteral("other")));
    // The tab's first working directory, which the panel follows, arrives first.
    ASSERT_TRUE(spinUntil([&] { return other->currentPath() == qsshd("HOME_DIR"); }));
    // Set only after the first directory has arrived, because following it would overwrite this
    // path.
    other->pathController.set(remote(""));
    state->setTab(other);
    ASSERT_TRUE(spinUntil([&] { return !other->fileItems.isEmpty(); }));
    clock->advance(1s);
    tab->trackDirectory(remote("A"));
    // Waits until the hidden tab has really changed directory; otherwise the unchanged panel would
    // prove nothing.
    ASSERT_TRUE(spinUntil([&] { return tab->currentPath() == remote("A"); }, 15000));
    QCoreApplication::processEvents();
    EXPECT_EQ(other->pathController(), remote(""));
    EXPECT_EQ(tab->pathController(), remote(""));
    // Hands the panel back to the fixture's tab while the other one is still alive.
    state->setTab(tab);
}

// Following is off: nothing but the session coming up lists the tab.
TEST_F(SftpListing, APanelShownOnAConnectingTabListsOnceTheSessionIsUp) {
    putRemote("here.txt", "x");
    // A QCoro task starts running when it is called, so the tab is already registered when
    // createTerm first suspends. The task is kept and finished further down, which leaves a window
    // in which the tab exists without a session.
    QCoro::Task<std::shared_ptr<TermModel>> opening =
        logic->createTerm(passwordHost(QStringLiteral("connecting")), PaneSide::Left);
    const std::shared_ptr<TermModel> connecting =
        logic->state->leftTabs.value(logic->state->leftCurrentKey());
    ASSERT_TRUE(connecting);
    // The precondition of the whole test: with a client already present, the listing could come
    // from setTab itself.
    ASSERT_FALSE(connecting->sftpClient);
    // Set before the tab is shown, so that its first listing is of the folder holding here.txt.
    connecting->pathController.set(remote(""));
    state->setTab(connecting);
    // Runs the opening to its end and checks that it yields the very tab already on show, not a
    // second one.
    EXPECT_EQ(runTask(std::move(opening)), connecting);
    ASSERT_TRUE(connecting->sftpClient) << screen(*connecting).toStdString();
    EXPECT_TRUE(spinUntil([&] {
        for (const FileItem& item : connecting->fileItems.get()) {
            if (item.name == "here.txt") {
                return true;
            }
        }
        return false;
    }));
}

TEST_F(SftpListing, NewFolderRenameAndDeleteAreSeenOnDisk) {
    putRemote("a.txt", "x");
    clock->advance(1s);
    runTask(state->createFolder("made"));
    EXPECT_TRUE(std::filesystem::is_directory(remoteRoot + "/made"));
    runTask(state->createFolder(""));
    // The two entries are a.txt and made; directory_iterator leaves out "." and "..".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(remoteRoot),
                            std::filesystem::directory_iterator()),
              2)
        << "an empty name makes nothing";

    clock->advance(1s);
    // An empty new name is turned down silently: it adds nothing to the toasts compared at the
    // end.
    EXPECT_FALSE(runTask(state->rename("a.txt", "")));
    EXPECT_TRUE(runTask(state->rename("a.txt", "b.txt")));
    EXPECT_FALSE(std::filesystem::exists(remoteRoot + "/a.txt"));
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/b.txt"), "x");

    putRemote("made/inside", "y");
    clock->advance(1s);
    // A folder with content is refused as a whole and its files are left alone. Once the file is
    // removed directly on disk, the same call succeeds.
    EXPECT_FALSE(runTask(state->removes("made", true)));
    EXPECT_TRUE(std::filesystem::exists(remoteRoot + "/made/inside"));
    std::filesystem::remove(remoteRoot + "/made/inside");
    EXPECT_TRUE(runTask(state->removes("made", true)));
    EXPECT_FALSE(std::filesystem::exists(remoteRoot + "/made"));
    EXPECT_TRUE(runTask(state->removes("b.txt", false)));
    EXPECT_FALSE(std::filesystem::exists(remoteRoot + "/b.txt"));
    // Covers every step so far: only the refused folder deletion may have raised a toast.
    EXPECT_EQ(toasts(), QStringList({"删除失败:该目录下存在文件，无法直接删除"}));
    clock->advance(1s);
    ASSERT_TRUE(listed());
    EXPECT_EQ(names(), QStringList({".", ".."}));
}

// A decoy sits where the name would lead with its backslash read as a separator.
TEST_F(SftpListing, ANameWithABackslashIsRenamedAndDeletedAsTheServerGaveIt) {
    // The doubled backslash is a single one in the name, so \x2d stands there as four literal
    // characters and must not be turned into a hyphen.
    const std::string name = "dev-disk-by\\x2duuid.swap";
    putRemote(name, "swap");
    remoteFolder("dev-disk-by");
    putRemote("dev-disk-by/x2duuid.swap", "decoy");
    clock->advance(1s);
    EXPECT_TRUE(runTask(state->rename(QString::fromStdString(name), "swap.old")));
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/swap.old"), "swap");
    // The way back puts the backslash into the new name, so both arguments of rename are covered.
    EXPECT_TRUE(runTask(state->rename("swap.old", QString::fromStdString(name))));
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/" + name), "swap");
    clock->advance(1s);
    EXPECT_TRUE(runTask(state->removes(QString::fromStdString(name), false)));
    EXPECT_FALSE(std::filesystem::exists(remoteRoot + "/" + name));
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/dev-disk-by/x2duuid.swap"), "decoy");
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('\n').toStdString();
}

TEST_F(SftpListing, RefusalsToastTheServersText) {
    remoteFolder("taken");
    clock->advance(1s);
    runTask(state->createFolder("taken"));
    EXPECT_FALSE(runTask(state->rename("missing", "other")));
    // The result does not say whether anything was deleted: it is true here although the server
    // refused, but false for a folder that still has content.
    EXPECT_TRUE(runTask(state->removes("missing", false))) << "the dialog closes";
    // The toasts come in the order of the three calls, so the index tells which refusal each
    // belongs to.
    const QStringList shown = toasts();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(shown.size(), 3) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown[0].startsWith("创建失败:")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("taken")) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith("重命名失败:")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains("No such file")) << shown[1].toStdString();
    EXPECT_TRUE(shown[2].startsWith("删除失败:")) << shown[2].toStdString();
}

TEST_F(SftpListing, CopiedPathsJoinWithOneSlash) {
    // copyPathOf works on the text of the path field, so these folders need not exist on the
    // server.
    tab->pathController.set("/home/u");
    EXPECT_EQ(state->copyPathOf(QString("b.txt")), "/home/u/b.txt");
    tab->pathController.set("/home/u/");
    EXPECT_EQ(state->copyPathOf(QString("b.txt")), "/home/u/b.txt");
    tab->pathController.set("/");
    // Without a name the folder itself is copied, and the root keeps its slash.
    EXPECT_EQ(state->copyPathOf(std::nullopt), "/");
    tab->pathController.set("/srv/a\\x2db");
    EXPECT_EQ(state->copyPathOf(std::nullopt), "/srv/a\\x2db");
    EXPECT_EQ(state->copyPathOf(QString("c\\d")), "/srv/a\\x2db/c\\d");
}

}  // namespace

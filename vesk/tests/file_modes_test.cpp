// The boxes' folder and files are the owner's alone whatever the umask, those left open by
// an earlier version are closed at the next open, and no box or lock file is reached through
// a link.

#include "support/backend_fixture.h"
#include "vesk/vesk_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace vesk {
namespace {

// Checks the permissions of the boxes' folder and files by opening a box and reading the modes
// back from the file system. The fixture sets a common umask first, so that modes left to the
// system's defaults would show as too open. Links are judged by where they stand: one in place of
// a box or lock file stops the open, while one in place of the folder is followed.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    // lstat reports on a link itself, so a link cannot pass for the file it leads to.
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

class FileModesTest : public test::BackendFixture {
protected:
    // With 022, default modes would come out as 0755 and 0644. The umask belongs to the whole
    // process, so the old one is kept and put back.
    FileModesTest() : _umask(::umask(022)) {}
    ~FileModesTest() override { ::umask(_umask); }

    // A file beside the boxes' folder, where a link in it could lead.
    std::string outside(const std::string& name) const {
        return std::filesystem::path(folder).parent_path() / name;
    }

private:
    mode_t _umask;
};

TEST_F(FileModesTest, ANewFolderAndItsFilesAreTheOwnersAlone) {
    std::filesystem::remove_all(folder);
    test::OpenedBox box = open("hosts");
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(path("hosts.vesk")), 0600u);
    EXPECT_EQ(modeOf(path("hosts.lock")), 0600u);
}

TEST_F(FileModesTest, AFolderAndFilesOpenToOthersAreClosedAndStillOpen) {
    writeFile("notes.vesk", {});
    // A lock file that merely exists does not stop the open.
    writeFile("notes.lock", {});
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path("notes.vesk").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(path("notes.lock").c_str(), 0666), 0);
    test::OpenedBox box = open("notes");
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(path("notes.vesk")), 0600u);
    EXPECT_EQ(modeOf(path("notes.lock")), 0600u);
}

TEST_F(FileModesTest, BoxAndLockFilesThatAreLinksAreNotFollowed) {
    for (const char* file : {"hosts.vesk", "hosts.lock"}) {
        SCOPED_TRACE(file);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string victim = std::string("victim-") + file;
        const std::string target = outside(victim);
        // The name is relative to the folder, so this is the same file as target.
        writeFile("../" + victim, {7, 7, 7});
        ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        std::filesystem::create_symlink(target, path(file));
        try {
            open("hosts");
            FAIL() << "opened through a link";
        } catch (const FileSystemError& error) {
            EXPECT_EQ(error.errorNumber(), ELOOP);
        }
        EXPECT_EQ(readFile("../" + victim), std::vector<uint8_t>({7, 7, 7}));
        // A mode of 0600 here would mean that the permissions were changed through the link.
        EXPECT_EQ(modeOf(target), 0644u);
    }
}

TEST_F(FileModesTest, AFolderMovedAndLinkedIntoPlaceStillOpens) {
    const std::string moved = outside("moved-boxes");
    std::filesystem::remove_all(moved);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(moved);
    ASSERT_EQ(::chmod(moved.c_str(), 0755), 0);
    // The folder's mode is tightened through this link, on the directory it leads to.
    std::filesystem::create_directory_symlink(moved, folder);
    test::OpenedBox box = open("hosts");
    EXPECT_TRUE(std::filesystem::exists(moved + "/hosts.vesk"));
    EXPECT_EQ(modeOf(moved), 0700u);
}

}  // namespace
}  // namespace vesk

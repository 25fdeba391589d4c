// The product folder and the error log's folder are the user's alone whatever the umask, as
// OpenSSH keeps ~/.ssh: new ones are made so, those an earlier version left open are closed at
// start, and a link in them is neither followed nor changed.

#include "core/storage/data_folder.h"
#include "core/storage/error_log.h"
#include "core/storage/product_folders.h"

#include "testing/private_home.h"

#include "vesk/vesk.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// lstat reports a link itself and not its target. The mask keeps setuid, setgid and sticky beside
// the permission bits, so a comparison with 0700 also fails when one of those is set.
mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

void writeText(const fs::path& path, const std::string& text, mode_t mode) {
    // The temporary stream is closed at the end of this statement, so the text is written before
    // the mode changes. chmod, unlike creation, is not narrowed by the umask, which makes 0664 and
    // 0666 possible here.
    std::ofstream(path) << text;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

class PrivateFiles : public ::testing::Test {
protected:
    // Under 022 a folder made with the usual 0777 comes out as 0755 and a file made with 0666 as
    // 0644, so the 0700 and 0600 the tests expect cannot come from the umask. The old mask is put
    // back in the destructor because it belongs to the whole process.
    PrivateFiles() : _umask(::umask(022)) {}
    ~PrivateFiles() override { ::umask(_umask); }

    const fs::path root = testing_support::testRoot();
    const fs::path logFolder = productFolder().toStdString();

private:
    mode_t _umask;
};

TEST_F(PrivateFiles, ANewErrorLogAndItsFolderAreTheUsersAlone) {
    // With the folder already there the test would show tightening and not creation.
    ASSERT_FALSE(fs::exists(logFolder));
    QCoro::waitFor(logErrorToFile("first"));
    EXPECT_EQ(modeOf(logFolder), 0700u);
    EXPECT_EQ(modeOf(errorLogPath().toStdString()), 0600u);
}

TEST_F(PrivateFiles, AnOpenErrorLogIsClosedAtTheNextEntryAndALinkInItsPlaceIsNotFollowed) {
    fs::create_directories(logFolder);
    ASSERT_EQ(::chmod(logFolder.c_str(), 0755), 0);
    writeText(errorLogPath().toStdString(), "old\n", 0644);
    QCoro::waitFor(logErrorToFile("second"));
    EXPECT_EQ(modeOf(logFolder), 0700u);
    EXPECT_EQ(modeOf(errorLogPath().toStdString()), 0600u);
    EXPECT_NE(readText(errorLogPath().toStdString()).find("second"), std::string::npos);

    const fs::path victim = root / "victim";
    writeText(victim, "keep", 0644);
    // The real log has to go first, since a link cannot be created under a name that exists.
    fs::remove(errorLogPath().toStdString());
    fs::create_symlink(victim, errorLogPath().toStdString());
    QCoro::waitFor(logErrorToFile("third"));
    EXPECT_EQ(readText(victim), "keep");
    EXPECT_EQ(modeOf(victim), 0644u);
}

TEST_F(PrivateFiles, TheStartClosesTheProductFoldersAndTheirFilesButNoLinks) {
    const fs::path product = root / "work" / "Korvane";
    fs::create_directories(product);
    ASSERT_EQ(::chmod(product.c_str(), 0755), 0);
    vesk::Vesk().init(product.string());
    writeText(product / "hosts.vesk", "box", 0644);
    writeText(product / "known_hosts", "keys", 0664);
    const fs::path victim = root / "victim";
    writeText(victim, "keep", 0644);
    // chmod follows links, so a plain chmod of this entry would turn the victim's 0644 into 0600;
    // the check of the victim below would show it.
    fs::create_symlink(victim, product / "planted");
    fs::create_directories(logFolder);
    ASSERT_EQ(::chmod(logFolder.c_str(), 0777), 0);
    writeText(errorLogPath().toStdString(), "old\n", 0666);

    tightenProductFolders();
    EXPECT_EQ(modeOf(product), 0700u);
    EXPECT_EQ(modeOf(product / "hosts.vesk"), 0600u);
    EXPECT_EQ(modeOf(product / "known_hosts"), 0600u);
    EXPECT_EQ(modeOf(victim), 0644u);
    EXPECT_EQ(modeOf(logFolder), 0700u);
    EXPECT_EQ(modeOf(errorLogPath().toStdString()), 0600u);
}

}  // namespace

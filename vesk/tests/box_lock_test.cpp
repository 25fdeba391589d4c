// A box open in one process is locked against every other process, and a process whose
// open fails leaves the files of the process holding the box alone.

#include "support/backend_fixture.h"
#include "support/child_process.h"
#include "vesk/vesk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vesk {
namespace {

class BoxLockTest : public test::BackendFixture {
protected:
    // Whether another process holds the lock, asked of the kernel directly.
    bool lockedElsewhere(const std::string& fileName) const {
        const int fd = ::open(path(fileName).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return locked;
    }
};

TEST_F(BoxLockTest, ASecondProcessCannotOpenABoxThatIsOpen) {
    test::ChildProcess holder({test::helperPath(), "hold", folder, "hosts"});
    ASSERT_EQ(holder.readLine(), "ready");
    ASSERT_TRUE(lockedElsewhere("hosts.lock"));
    // What the holder is compacting is the holder's.
    writeFile("hosts.veskc", {1, 2, 3});

    try {
        open("hosts");
        FAIL() << "opened a box that another process holds";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.errorNumber(), EWOULDBLOCK);
    }
    EXPECT_TRUE(exists("hosts.lock"));
    EXPECT_TRUE(lockedElsewhere("hosts.lock"));
    EXPECT_TRUE(exists("hosts.veskc"));

    EXPECT_EQ(holder.wait(), 0);
    EXPECT_FALSE(exists("hosts.lock"));
    test::OpenedBox box = open("hosts");
    EXPECT_TRUE(exists("hosts.lock"));
}

TEST_F(BoxLockTest, TheSecondProcessFailsWhileTheFirstHoldsTheBox) {
    test::OpenedBox box = open("notes");
    test::ChildProcess second({test::helperPath(), "hold", folder, "notes"});
    const std::string line = second.readLine();
    EXPECT_EQ(line.rfind("failed: VeskError: Cannot lock \"" + path("notes.lock") + "\"", 0), 0u)
        << line;
    EXPECT_EQ(second.wait(), 1);
    EXPECT_TRUE(exists("notes.lock"));
    box.backend->close();
    EXPECT_FALSE(exists("notes.lock"));
}

TEST_F(BoxLockTest, AFailedOpenOfTheDatabaseLeavesTheHoldersLockInPlace) {
    test::ChildProcess holder({test::helperPath(), "hold", folder, "config"});
    ASSERT_EQ(holder.readLine(), "ready");
    VeskImpl database;
    database.init(folder);
    EXPECT_THROW(database.openBox<Value>("Config"), FileSystemError);
    EXPECT_FALSE(database.isBoxOpen("config"));
    EXPECT_TRUE(exists("config.lock"));
    EXPECT_TRUE(lockedElsewhere("config.lock"));
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_EQ(database.openBox<Value>("config")->length(), 0u);
}

}  // namespace
}  // namespace vesk

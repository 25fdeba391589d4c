// A box on a disk that is really full: the write that does not fit fails and leaves the old
// value, in memory and after a restart; a compaction that does not fit leaves the write
// that asked for it standing.

#include "box/keystore.h"
#include "support/database_fixture.h"
#include "testing/small_tmpfs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vesk {
namespace {

class BoxDiskFullTest : public test::DatabaseFixture {
protected:
    // Mounted over the box folder before any box is opened.
    testing_support::SmallTmpfs disk{folder, 64 * 1024};

    // A box of 20 KB whose next put of "small" makes its 61st obsolete frame and compacts it.
    std::shared_ptr<Box<Value>> boxAboutToCompact() {
        auto box = database->openBox<Value>("box");
        box->put("big", std::string(20000, 'b'));
        for (int i = 0; i < 61; ++i) {
            box->put("small", i);
        }
        return box;
    }
};

TEST_F(BoxDiskFullTest, APutThatDoesNotFitLeavesTheOldValue) {
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.refusal();
    }
    auto box = database->openBox<Value>("box");
    box->put("k", "old");
    const auto committed = std::filesystem::file_size(path("box.vesk"));
    ASSERT_GT(disk.fill("filler"), 0);

    EXPECT_THROW(box->put("k", std::string(6000, 'n')), FileSystemError);
    EXPECT_EQ(box->get("k"), Value("old"));
    EXPECT_EQ(std::filesystem::file_size(path("box.vesk")), committed);
    box->close();

    restart();
    auto reopened = database->openBox<Value>("box");
    EXPECT_EQ(reopened->get("k"), Value("old"));
    std::filesystem::remove(path("filler"));
    reopened->put("later", "kept");
    restart();
    EXPECT_EQ(database->openBox<Value>("box")->get("later"), Value("kept"));
}

// The write is committed and on disk before the compaction starts, so it succeeds and stays
// readable; the compaction's failure is printed and the box file stays in use.
TEST_F(BoxDiskFullTest, ACompactionThatFailsAfterItsWriteLeavesTheWriteStanding) {
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.refusal();
    }
    auto box = boxAboutToCompact();
    ASSERT_GT(disk.fill("filler"), 0);

    ::testing::internal::CaptureStdout();
    EXPECT_NO_THROW(box->put("small", 61));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("VeskError: Cannot write \"" + path("box.veskc") +
                           "\": No space left on device"),
              std::string::npos)
        << printed;
    EXPECT_EQ(box->get("small"), Value(61));
    EXPECT_EQ(box->keystore().deletedEntries(), 61);

    std::filesystem::remove(path("filler"));
    box->put("after", true);
    box->close();
    restart();
    auto reopened = database->openBox<Value>("box");
    EXPECT_EQ(reopened->get("small"), Value(61));
    EXPECT_EQ(reopened->get("after"), Value(true));
    EXPECT_EQ(reopened->get("big"), Value(std::string(20000, 'b')));
    EXPECT_FALSE(exists("box.veskc"));
}

// A copy that gets part of the way before the disk is full must not keep that part: the
// space it took is what the box's next writes need.
TEST_F(BoxDiskFullTest, ACompactionThatRunsOutOfSpaceGivesItsSpaceBack) {
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.refusal();
    }
    auto box = boxAboutToCompact();
    const int64_t filled = disk.fill("filler");
    ASSERT_GT(filled, 8192);
    // Two pages free: less than the copy needs, more than the next put.
    std::filesystem::resize_file(path("filler"), static_cast<uintmax_t>(filled - 8192));

    ::testing::internal::CaptureStdout();
    box->put("small", 61);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("No space left on device"),
              std::string::npos);
    EXPECT_FALSE(exists("box.veskc"));
    EXPECT_NO_THROW(box->put("next", std::string(6000, 'n')));
    box->close();

    restart();
    auto reopened = database->openBox<Value>("box");
    EXPECT_EQ(reopened->get("small"), Value(61));
    EXPECT_EQ(reopened->get("next"), Value(std::string(6000, 'n')));
}

}  // namespace
}  // namespace vesk

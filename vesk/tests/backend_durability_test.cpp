// What reaches the disk and in which order: a failed append on a full disk leaves nothing
// behind, and a compacted file is on disk before it replaces the box file.

#include "support/backend_fixture.h"
#include "support/child_process.h"
#include "testing/small_tmpfs.h"
#include "vesk/binary/binary_writer.h"
#include "vesk/vesk_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace vesk {
namespace {

class BackendDurabilityTest : public test::BackendFixture {};

std::vector<uint8_t> encode(const TypeRegistryImpl& registry, const std::vector<FramePtr>& frames) {
    BinaryWriter writer(registry);
    for (const FramePtr& frame : frames) {
        frame->length = writer.writeFrame(*frame);
    }
    const auto block = writer.toBytes();
    return {block.begin(), block.end()};
}

TEST_F(BackendDurabilityTest, AnAppendThatFillsTheDiskLeavesNoPartOfItsFrames) {
    testing_support::SmallTmpfs disk(folder, 64 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.refusal();
    }
    {
        test::OpenedBox box = open("box");
        append(box, {makeFrame("k", "old")});
        const int64_t committedLength = box.backend->writeOffset();
        ASSERT_GT(disk.fill("filler"), 0);

        // Larger than what is left of the file's last page: part of it fits, then the disk
        // is full.
        const FramePtr frame = makeFrame("k", std::string(6000, 'n'));
        const std::vector<uint8_t> block = encode(registry, {frame});
        box.keystore->beginTransaction({frame});
        EXPECT_THROW(box.backend->writeFrames(block, {frame}), FileSystemError);
        box.keystore->cancelTransaction();
        EXPECT_EQ(std::filesystem::file_size(path("box.vesk")),
                  static_cast<uintmax_t>(committedLength));
        EXPECT_EQ(box.backend->writeOffset(), committedLength);
        EXPECT_EQ(box.keystore->get("k")->value, Value("old"));

        std::filesystem::remove(path("filler"));
        append(box, {makeFrame("later", "kept")});
    }
    test::OpenedBox reopened = open("box");
    EXPECT_EQ(reopened.printed, "");
    EXPECT_EQ(entries(*reopened.keystore), "k=old later=kept");
}

// The text after the last " = " of a traced call: its result.
std::string callResult(const std::string& line) {
    const size_t equals = line.rfind(" = ");
    return equals == std::string::npos
               ? ""
               : line.substr(equals + 3, line.find(' ', equals + 3) - equals - 3);
}

// The system calls of a compaction, as strace sees them: the compacted file is flushed
// before the rename, and the folder after it.
TEST_F(BackendDurabilityTest, TheCompactedFileReachesTheDiskBeforeItReplacesTheBox) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace is not installed";
    }
    const std::string trace = path("trace.txt");
    // LeakSanitizer cannot run under a tracer; the traced run needs no leak check.
    test::ChildProcess traced({"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-o", trace,
                               "-e", "trace=openat,fsync,rename", test::helperPath(), "compact",
                               folder});
    ASSERT_EQ(traced.wait(), 0);
    std::ifstream in(trace);
    ASSERT_TRUE(in.good());
    // Descriptor numbers are reused, so each fsync is named by the last open of its number.
    std::map<std::string, std::string> opened;
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) {
        if (line.find("openat(") != std::string::npos) {
            const size_t start = line.find('"') + 1;
            const std::string file = line.substr(start, line.find('"', start) - start);
            opened[callResult(line)] = file.ends_with("traced.veskc") ? "flush compacted"
                                       : line.find("O_DIRECTORY") != std::string::npos
                                           ? "flush folder"
                                           : "flush " + file;
        } else if (const size_t call = line.find("fsync("); call != std::string::npos) {
            events.push_back(opened[line.substr(call + 6, line.find(')', call) - call - 6)]);
        } else if (line.find("rename(") != std::string::npos &&
                   line.find("traced.veskc") != std::string::npos && callResult(line) == "0") {
            events.push_back("rename");
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"flush compacted", "rename", "flush folder"}));
}

}  // namespace
}  // namespace vesk

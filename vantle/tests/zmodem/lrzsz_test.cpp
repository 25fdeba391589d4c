// The multiplexer against the real lrzsz: sz sending to us and rz receiving from us, on plain
// pipes and inside bash on a pseudo-terminal, as a shell over SSH would run them. Every file
// arrives with its SHA-256 intact; the peer's own exit code says whether it was satisfied.

#include "support/session.h"
#include "support/test_files.h"

#include "testing/private_home.h"
#include "testing/resident_memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace vantle::testing {
namespace {

namespace fs = std::filesystem;
using testing_support::HeldMemoryMeter;

struct HostFile {
    std::string name;
    uint64_t size;
};

// The sizes and names that matter: nothing, one byte, a file of many subpackets, blanks and
// CJK in names.
const std::vector<HostFile> kFiles = {
    {"empty.bin", 0},
    {"one.bin", 1},
    {"random 1 MiB.bin", 1 << 20},
    {"\xe6\x95\xb0\xe6\x8d\xae \xe6\x96\x87\xe4\xbb\xb6.bin", 300000},
};

class ZmodemLrzsz : public ::testing::Test {
protected:
    void SetUp() override {
        host = testing_support::testRoot() / "host";
        local = testing_support::testRoot() / "local";
        fs::create_directories(host);
        fs::create_directories(local);
    }

    std::vector<std::string> makeFiles(const fs::path& folder, const std::vector<HostFile>& files) {
        std::vector<std::string> names;
        uint32_t seed = 1;
        for (const auto& file : files) {
            writeRandomFile(folder / file.name, file.size, seed++);
            names.push_back(file.name);
        }
        return names;
    }

    void expectSameFiles(const std::vector<std::string>& names, const fs::path& from,
                         const fs::path& to) {
        for (const auto& name : names) {
            EXPECT_EQ(sha256Of(to / name), sha256Of(from / name)) << name;
        }
    }

    fs::path host;
    fs::path local;
};

std::vector<std::string> command(std::vector<std::string> words,
                                 const std::vector<std::string>& names) {
    words.insert(words.end(), names.begin(), names.end());
    return words;
}

std::string shellLine(const std::string& program, const std::vector<std::string>& names) {
    std::string line = program;
    for (const auto& name : names) {
        line += " '" + name + "'";
    }
    return line + "\r";
}

TEST_F(ZmodemLrzsz, DownloadsFromSzOnPipes) {
    const auto names = makeFiles(host, kFiles);
    Session session(PeerProcess::onPipes(command({"sz", "-q"}, names), host));
    session.application.downloadFolder = local;
    ASSERT_TRUE(session.finish());
    EXPECT_EQ(session.peer.exitCode(), 0);
    EXPECT_EQ(session.application.received, names);
    expectSameFiles(names, host, local);
}

TEST_F(ZmodemLrzsz, UploadsToRzOnPipes) {
    const auto names = makeFiles(local, kFiles);
    Session session(PeerProcess::onPipes({"rz", "-q"}, host));
    for (const auto& name : names) {
        session.application.uploads.push_back(local / name);
    }
    ASSERT_TRUE(session.finish());
    EXPECT_EQ(session.peer.exitCode(), 0);
    EXPECT_TRUE(session.application.rejected.empty());
    expectSameFiles(names, local, host);
}

TEST_F(ZmodemLrzsz, DownloadsAndUploadsInABashShell) {
    const auto names = makeFiles(host, kFiles);
    Session session(PeerProcess::shell(host));
    session.application.downloadFolder = local;
    ASSERT_TRUE(session.waitForScreen("$ "));
    session.application.type(shellLine("sz", names));
    // sz's own "rz\r", then the prompt once the transfer is over.
    ASSERT_TRUE(session.waitForScreen(".bin'\r\nrz\r$ ")) << session.application.screen();
    EXPECT_EQ(session.application.received, names);
    expectSameFiles(names, host, local);

    // Back in terminal mode: typing reaches bash again.
    session.application.type("echo o''k\r");
    ASSERT_TRUE(session.waitForScreen("\nok\r\n")) << session.application.screen();

    for (const auto& name : names) {
        fs::rename(local / name, local / ("up " + name));
        session.application.uploads.push_back(local / ("up " + name));
    }
    session.application.type("rz -q; echo rz said $?\r");
    ASSERT_TRUE(session.waitForScreen("rz said 0"));
    for (const auto& name : names) {
        EXPECT_EQ(sha256Of(host / ("up " + name)), sha256Of(local / ("up " + name))) << name;
    }
}

// Damages the host's bytes on their way: at fixed places of the stream, alternately flips a
// bit and drops a byte, a dozen times within the first megabyte.
FdStream::Filter damagingRelay() {
    return
        [seen = uint64_t{0}, next = uint64_t{20000}, damages = 0](std::string_view bytes) mutable {
            std::vector<std::pair<size_t, bool>> places;  // offset in this piece, drop or flip
            for (; damages < 12 && next < seen + bytes.size(); ++damages, next += 70000) {
                places.emplace_back(static_cast<size_t>(next - seen), damages % 2 == 1);
            }
            seen += bytes.size();
            std::string out(bytes);
            // From the back, so that a drop leaves the earlier offsets as they were.
            for (auto place = places.rbegin(); place != places.rend(); ++place) {
                if (place->second) {
                    out.erase(place->first, 1);
                } else {
                    out[place->first] ^= 0x04;
                }
            }
            return out;
        };
}

struct PeerCase {
    const char* name;
    std::vector<std::string> command;
};

TEST_F(ZmodemLrzsz, DownloadsThroughADamagingRelayWithEachSzMode) {
    const PeerCase cases[] = {
        {"default", {"sz", "-q"}},
        {"8 KiB subpackets", {"sz", "-q", "-8"}},
        {"controls escaped", {"sz", "-q", "-e"}},
        {"16-bit CRC", {"sz", "-q", "-o"}},
        {"4 KiB window", {"sz", "-q", "-w", "4096"}},
    };
    const auto names = makeFiles(host, {{"random.bin", 1 << 20}, {"small.bin", 5000}});
    for (const auto& c : cases) {
        fs::remove_all(local);
        fs::create_directories(local);
        Session session(PeerProcess::onPipes(command(c.command, names), host), damagingRelay());
        session.application.downloadFolder = local;
        ASSERT_TRUE(session.finish()) << c.name;
        EXPECT_EQ(session.peer.exitCode(), 0) << c.name;
        EXPECT_EQ(session.application.received, names) << c.name;
        expectSameFiles(names, host, local);
    }
}

TEST_F(ZmodemLrzsz, UploadsToRzThatForcesErrorsOrAsksForEscapes) {
    const PeerCase cases[] = {
        {"a CRC error every 50000 bytes", {"rz", "-q", "--errors", "50000"}},
    };
    const auto names = makeFiles(local, {{"random.bin", 1 << 20}});
    for (const auto& c : cases) {
        fs::remove_all(host);
        fs::create_directories(host);
        Session session(PeerProcess::onPipes(c.command, host));
        session.application.uploads = {local / names[0]};
        ASSERT_TRUE(session.finish()) << c.name;
        EXPECT_EQ(session.peer.exitCode(), 0) << c.name;
        expectSameFiles(names, local, host);
        // Each repositioning stopped the running data before it started again.
        EXPECT_EQ(session.application.mostLiveUploads, 1) << c.name;
    }
}

TEST_F(ZmodemLrzsz, ResumesWhereRzAsks) {
    const auto names = makeFiles(local, {{"partial.bin", 300000}});
    {
        std::ifstream whole(local / "partial.bin", std::ios::binary);
        std::string start(100000, '\0');
        whole.read(start.data(), static_cast<std::streamsize>(start.size()));
        std::ofstream(host / "partial.bin", std::ios::binary) << start;
    }
    Session session(PeerProcess::onPipes({"rz", "-q", "-r"}, host));
    session.application.uploads = {local / "partial.bin"};
    ASSERT_TRUE(session.finish());
    EXPECT_EQ(session.peer.exitCode(), 0);
    expectSameFiles(names, local, host);
    // rz resumes at the partial file's length rounded down to 1 KiB.
    EXPECT_EQ(session.application.uploadOffsets, std::vector<uint64_t>{99328});
}

TEST_F(ZmodemLrzsz, HearsRzRefuseAnExistingFile) {
    const auto names = makeFiles(local, {{"existing.bin", 2000}, {"new.bin", 3000}});
    std::ofstream(host / "existing.bin") << "kept";
    Session session(PeerProcess::onPipes({"rz", "-q"}, host));
    session.application.uploads = {local / "existing.bin", local / "new.bin"};
    ASSERT_TRUE(session.finish());
    EXPECT_EQ(session.application.rejected, std::vector<std::string>{"existing.bin"});
    std::ifstream kept(host / "existing.bin");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
    EXPECT_EQ(sha256Of(host / "new.bin"), sha256Of(local / "new.bin"));
}

TEST_F(ZmodemLrzsz, SkipsEveryOfferWhenNoFolderIsChosen) {
    const auto names = makeFiles(host, {{"a.bin", 1000}, {"b.bin", 1000}});
    Session session(PeerProcess::onPipes(command({"sz", "-q"}, names), host));
    ASSERT_TRUE(session.finish());
    EXPECT_TRUE(session.application.received.empty());
    EXPECT_TRUE(fs::is_empty(local));
}

TEST_F(ZmodemLrzsz, LeavesAFakeHeaderAfterTheIdleTimeout) {
    Session session(PeerProcess::shell(host));
    ASSERT_TRUE(session.waitForScreen("$ "));
    session.application.type("printf '**\\030B00000000000000\\r\\n'\r");
    // The header reaches the multiplexer some time after the command, and what follows it in
    // its chunk is held with it: the clock moves on by the idle timeout until the multiplexer
    // has seen the header and given up on it.
    bool cancelled = false;
    for (int round = 0; round < 20 && !cancelled; ++round) {
        session.loop.moveClockAhead(ZmodemMultiplexer::kIdleTimeout);
        cancelled = session.waitForScreen("ZMODEM transfer cancelled", std::chrono::seconds(1));
    }
    ASSERT_TRUE(cancelled) << session.application.screen();
    // Our ZRINIT reached bash as typed input; the byte it leaves behind (LF with the high bit)
    // may follow the echo, so only the start of the line is bash's answer to us.
    session.application.type("echo o''k\r");
    ASSERT_TRUE(session.waitForScreen("\nok")) << session.application.screen();
}

TEST_F(ZmodemLrzsz, LeavesAStuckTransferOnCtrlC) {
    const auto names = makeFiles(host, {{"stuck.bin", 100000}});
    Session session(PeerProcess::shell(host));
    session.application.leaveOffersOpen = true;
    ASSERT_TRUE(session.waitForScreen("$ "));
    session.application.type("sz stuck.bin; echo sz said $?\r");
    ASSERT_TRUE(session.runUntil([&] { return !session.application.openOffers.empty(); }));
    session.application.type("\x03");
    ASSERT_TRUE(session.waitForScreen("sz said 1")) << session.application.screen();
    session.application.type("echo o''k\r");
    ASSERT_TRUE(session.waitForScreen("\nok\r\n")) << session.application.screen();
}

// 100 MiB each way, on pipes and in bash.
TEST_F(ZmodemLrzsz, Moves100MiBEachWayWithBoundedMemory) {
    constexpr uint64_t kMiB = 1 << 20;
    // Against a hang only: a loaded machine may take many times the usual few seconds.
    constexpr std::chrono::seconds kGuard{300};
    const auto names = makeFiles(host, {{"big.bin", 100 * kMiB}});
    {
        Session session(PeerProcess::onPipes({"sz", "-q", "big.bin"}, host));
        session.application.downloadFolder = local;
        // A writer that lags a piece behind, as one on another thread would.
        session.application.slowWriter = true;
        const HeldMemoryMeter held;
        ASSERT_TRUE(session.finish(kGuard));
        EXPECT_LT(held.peakGrowth(), int64_t(64 * kMiB));
        EXPECT_EQ(session.application.received, names);
        expectSameFiles(names, host, local);
    }
    const fs::path back = testing_support::testRoot() / "back";
    fs::create_directories(back);
    {
        Session session(PeerProcess::onPipes({"rz", "-q"}, back));
        session.application.uploads = {local / "big.bin"};
        const HeldMemoryMeter held;
        ASSERT_TRUE(session.finish(kGuard));
        EXPECT_LT(held.peakGrowth(), int64_t(64 * kMiB));
        EXPECT_EQ(session.peer.exitCode(), 0);
        expectSameFiles(names, local, back);
    }
    fs::remove(local / "big.bin");
    fs::remove(back / "big.bin");
    Session session(PeerProcess::shell(host));
    session.application.downloadFolder = local;
    session.application.uploads = {local / "big.bin"};
    ASSERT_TRUE(session.waitForScreen("$ "));
    session.application.type("sz big.bin; cd ../back; rz -q; echo rz said $?\r");
    ASSERT_TRUE(session.waitForScreen("rz said 0", kGuard)) << session.application.screen();
    expectSameFiles(names, host, local);
    expectSameFiles(names, host, back);
}

}  // namespace
}  // namespace vantle::testing

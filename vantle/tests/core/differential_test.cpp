// Real programs recorded through a pty (vantle/tests/recordings), replayed into our
// terminal and into libvterm; the screens must agree but for the declared deviations.

#include "support/deviations.h"
#include "support/differential_replay.h"
#include "support/screen_dump.h"
#include "vantle/terminal.h"
#include "vantle/utf8.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

namespace testing_support {
extern const char* const kSourceDir;
}

namespace vantle {
namespace {

using test_support::allDeviations;
using test_support::Deviation;
using test_support::DifferentialReplay;

struct Replay {
    const char* recording;
    int cols;
    int rows;
};

std::string readRecording(const std::string& name) {
    const std::string path =
        std::string(testing_support::kSourceDir) + "/vantle/tests/recordings/" + name + ".vt";
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each program was recorded on an 80 x 24 terminal and on a 132 x 43 one (the _132x43
// files); each recording is replayed at both sizes, so that output drawn for one size also
// meets a screen of the other.
const char* const kRecordings[] = {"vim",
                                   "less",
                                   "top",
                                   "nano",
                                   "ls",
                                   "git_log",
                                   "bash",
                                   "whiptail",
                                   "tmux",
                                   "mc",
                                   "reset",
                                   "vim_132x43",
                                   "less_132x43",
                                   "top_132x43",
                                   "nano_132x43",
                                   "ls_132x43",
                                   "git_log_132x43",
                                   "bash_132x43",
                                   "whiptail_132x43",
                                   "tmux_132x43",
                                   "mc_132x43",
                                   "reset_132x43"};

std::vector<Replay> replays() {
    std::vector<Replay> all;
    for (const char* recording : kRecordings) {
        all.push_back({recording, 80, 24});
        all.push_back({recording, 132, 43});
    }
    return all;
}

std::string replayName(const testing::TestParamInfo<Replay>& info) {
    return std::string(info.param.recording) + "_on_" + std::to_string(info.param.cols) + "x" +
           std::to_string(info.param.rows);
}

class RecordingReplay : public testing::TestWithParam<Replay> {};

TEST_P(RecordingReplay, MatchesTheReferenceButForTheDeclaredDeviations) {
    const Replay& replay = GetParam();
    DifferentialReplay differential(replay.cols, replay.rows, allDeviations());
    differential.feed(readRecording(replay.recording));
    EXPECT_TRUE(differential.firstMismatch().empty()) << differential.firstMismatch();
    std::string fired;
    for (const auto& [name, count] : differential.fired()) {
        fired += name + " " + std::to_string(count) + "; ";
    }
    RecordProperty("deviations_fired", fired);
}

// The same bytes cut at random places, UTF-8 sequences included, give the same terminal as
// the replay that wrote one host token at a time.
TEST_P(RecordingReplay, GivesTheSameTerminalWhereverTheOutputIsCut) {
    const Replay& replay = GetParam();
    const std::string bytes = readRecording(replay.recording);
    DifferentialReplay differential(replay.cols, replay.rows, {});
    differential.feed(bytes);

    Terminal cut;
    cut.resize(replay.cols, replay.rows, 0, 0);
    Utf8Decoder decoder;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<size_t> length(1, 97);
    for (size_t at = 0; at < bytes.size();) {
        const size_t take = std::min(length(random), bytes.size() - at);
        std::u32string text;
        decoder.decode(std::string_view(bytes).substr(at, take), text);
        cut.write(text);
        at += take;
    }
    const test_support::DumpOptions all{.attributes = true, .scrollback = true};
    const Terminal& whole = differential.ours();
    EXPECT_EQ(test_support::dumpScreen(cut.buffer(), all),
              test_support::dumpScreen(whole.buffer(), all));
    EXPECT_EQ(cut.isUsingAltBuffer(), whole.isUsingAltBuffer());
    EXPECT_EQ(cut.pen(), whole.pen());
}

// What a shell shows once the program has gone: "clear", a prompt, then fifty lines, some
// wider than the screen and some with tabs.
std::string shellOutputAfterwards() {
    std::string out = "\033[H\033[2Jdemo$ seq\r\n";
    for (int n = 1; n <= 50; ++n) {
        out +=
            "line " + std::to_string(n) + (n % 7 == 0 ? std::string(150, '=') : "\tend") + "\r\n";
    }
    return out + "demo$ ";
}

std::vector<Replay> replaysAtTheRecordedSize() {
    std::vector<Replay> all;
    for (const char* recording : kRecordings) {
        const bool large = std::string_view(recording).ends_with("_132x43");
        all.push_back({recording, large ? 132 : 80, large ? 43 : 24});
    }
    return all;
}

class ProgramExit : public testing::TestWithParam<Replay> {};

// The program leaves nothing behind: the same output scrolls and looks as in a fresh
// terminal, with the plain pen, the whole screen as the region, replace mode and ASCII, on
// the main screen and on an alternate screen entered afterwards; the reference agrees all
// along.
TEST_P(ProgramExit, LeavesATerminalThatWritesAsAFreshOne) {
    const Replay& replay = GetParam();
    DifferentialReplay differential(replay.cols, replay.rows, allDeviations());
    differential.feed(readRecording(replay.recording));
    Terminal fresh;
    fresh.resize(replay.cols, replay.rows, 0, 0);
    for (const std::string& output :
         {shellOutputAfterwards(), "\033[?1049h" + shellOutputAfterwards()}) {
        differential.feed(output);
        std::u32string text;
        Utf8Decoder decoder;
        decoder.decode(output, text);
        fresh.write(text);
        const Terminal& ours = differential.ours();
        EXPECT_EQ(test_support::dumpScreen(ours.buffer(), {.attributes = true}),
                  test_support::dumpScreen(fresh.buffer(), {.attributes = true}));
        EXPECT_EQ(ours.isUsingAltBuffer(), fresh.isUsingAltBuffer());
        EXPECT_EQ(ours.pen(), CursorStyle{});
        EXPECT_EQ(ours.buffer().marginTop(), 0);
        EXPECT_EQ(ours.buffer().marginBottom(), replay.rows - 1);
        EXPECT_FALSE(ours.insertMode());
        EXPECT_FALSE(ours.originMode());
        EXPECT_TRUE(ours.autoWrapMode());
        EXPECT_EQ(ours.buffer().charset().translate(U'q'), U'q');
    }
    EXPECT_TRUE(differential.firstMismatch().empty()) << differential.firstMismatch();
}

INSTANTIATE_TEST_SUITE_P(Recordings, ProgramExit, testing::ValuesIn(replaysAtTheRecordedSize()),
                         replayName);

INSTANTIATE_TEST_SUITE_P(Recordings, RecordingReplay, testing::ValuesIn(replays()), replayName);

// Short outputs on which this terminal once read differently from both references (libvterm
// here, tmux as well) with no declared deviation for it.
TEST(DifferentialCases, AgreeWithTheReference) {
    struct Case {
        const char* name;
        std::string output;
    };
    const Case cases[] = {
        {"CSI 0 ; 0 r sets the whole screen as the region", "a\r\nb\r\nc\033[0;0r\033M"},
        {"a line feed on the last row below the region moves nothing",
         "top\033[1;10r\033[24;1Hx\ny\n\nz"},
        {"ESC # 8 prints nothing", "ab\033#8cd"},
    };
    for (const Case& c : cases) {
        DifferentialReplay differential(80, 24, allDeviations(), 1);
        differential.feed(c.output);
        EXPECT_TRUE(differential.firstMismatch().empty())
            << c.name << ": " << differential.firstMismatch();
    }
}

// Each declared deviation is real (its sample differs without it) and the rule makes the
// sample agree; a rule that never fires fails.
TEST(DeclaredDeviations, EachIsNeededOnItsSampleAndFiresThere) {
    for (const Deviation* rule : allDeviations()) {
        const Deviation& deviation = *rule;
        const std::string sample = toUtf8(deviation.sample);

        DifferentialReplay withAll(80, 24, allDeviations(), 1);
        withAll.feed(sample);
        EXPECT_TRUE(withAll.firstMismatch().empty())
            << deviation.name << ": " << withAll.firstMismatch();
        EXPECT_GT(withAll.fired().count(deviation.name), 0u) << deviation.name << " never fired";

        std::vector<const Deviation*> others = allDeviations();
        std::erase(others, rule);
        DifferentialReplay without(80, 24, others, 1);
        without.feed(sample);
        EXPECT_FALSE(without.firstMismatch().empty()) << deviation.name << " is not needed";
    }
}

}  // namespace
}  // namespace vantle

// Real programs recorded through a pty (the .vt files here), replayed into our terminal.
// Each replay must show the screens committed beside its recording (the .screen files, see
// support/recorded_sessions.h): scripts/write-recorded-screens writes them after comparing
// ours with libvterm's screen under the declared deviations, so a change of ours shows as a
// diff of those files.

#include "support/recorded_sessions.h"
#include "support/screen_dump.h"
#include "vantle/terminal.h"
#include "vantle/utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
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

using test_support::Replay;

std::filesystem::path recordings() {
    return std::filesystem::path(testing_support::kSourceDir) / "vantle/tests/recordings";
}

std::string recording(const Replay& replay) {
    const std::string bytes = test_support::readRecording(recordings(), replay.recording);
    EXPECT_FALSE(bytes.empty()) << "cannot read the recording " << replay.recording;
    return bytes;
}

// The first line where two sets of screens part, under the heading of its screen, as text.
std::string firstDifference(const std::string& ours, const std::string& committed) {
    std::istringstream oursLines(ours);
    std::istringstream committedLines(committed);
    std::string heading;
    std::string our;
    std::string their;
    for (int line = 1;; ++line) {
        const bool oursEnded = !std::getline(oursLines, our);
        const bool committedEnded = !std::getline(committedLines, their);
        if (oursEnded && committedEnded) {
            return "";
        }
        if (oursEnded || committedEnded || our != their) {
            return "line " + std::to_string(line) + ", under \"" + heading +
                   "\":\n  committed: " + (committedEnded ? "(the end)" : their) +
                   "\n  ours:      " + (oursEnded ? "(the end)" : our) + "\n";
        }
        if (our.starts_with("== ")) {
            heading = our;
        }
    }
}

std::string nameOf(const testing::TestParamInfo<Replay>& info) {
    return test_support::replayName(info.param);
}

class RecordingReplay : public testing::TestWithParam<Replay> {};

TEST_P(RecordingReplay, ShowsTheCommittedScreens) {
    const Replay& replay = GetParam();
    Terminal ours;
    ours.resize(replay.cols, replay.rows, 0, 0);
    const std::string screens =
        test_support::recordedScreens(test_support::sessionParts(recording(replay)),
                                      [&](const std::string& output) -> const Terminal& {
                                          test_support::writeByTokens(ours, output);
                                          return ours;
                                      });

    const std::filesystem::path file = test_support::screenFile(recordings(), replay);
    std::ifstream committed(file, std::ios::binary);
    ASSERT_TRUE(committed) << "no committed screen " << file
                           << ": scripts/write-recorded-screens writes it";
    const std::string expected{std::istreambuf_iterator<char>(committed),
                               std::istreambuf_iterator<char>()};
    const std::string difference = firstDifference(screens, expected);
    EXPECT_TRUE(difference.empty())
        << "the screens differ from " << file << " at " << difference
        << "scripts/write-recorded-screens rewrites it and compares it with libvterm's";
}

// The same bytes cut at random places, UTF-8 sequences included, give the same terminal as
// the replay that wrote one host token at a time.
TEST_P(RecordingReplay, GivesTheSameTerminalWhereverTheOutputIsCut) {
    const Replay& replay = GetParam();
    const std::string bytes = recording(replay);
    Terminal whole;
    whole.resize(replay.cols, replay.rows, 0, 0);
    test_support::writeByTokens(whole, bytes);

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
    EXPECT_EQ(test_support::dumpScreen(cut.buffer(), all),
              test_support::dumpScreen(whole.buffer(), all));
    EXPECT_EQ(cut.isUsingAltBuffer(), whole.isUsingAltBuffer());
    EXPECT_EQ(cut.pen(), whole.pen());
}

class ProgramExit : public testing::TestWithParam<Replay> {};

// The program leaves nothing behind: the same output scrolls and looks as in a fresh
// terminal, with the plain pen, the whole screen as the region, replace mode and ASCII, on
// the main screen and on an alternate screen entered afterwards.
TEST_P(ProgramExit, LeavesATerminalThatWritesAsAFreshOne) {
    const Replay& replay = GetParam();
    Terminal ours;
    ours.resize(replay.cols, replay.rows, 0, 0);
    test_support::writeByTokens(ours, recording(replay));
    Terminal fresh;
    fresh.resize(replay.cols, replay.rows, 0, 0);
    for (const std::string& output : {test_support::shellOutputAfterwards(),
                                      "\033[?1049h" + test_support::shellOutputAfterwards()}) {
        test_support::writeByTokens(ours, output);
        test_support::writeByTokens(fresh, output);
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
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecordingReplay,
                         testing::ValuesIn(test_support::everyReplay()), nameOf);
INSTANTIATE_TEST_SUITE_P(Recordings, ProgramExit,
                         testing::ValuesIn(test_support::replaysAtTheRecordedSize()), nameOf);

}  // namespace
}  // namespace vantle

// scripts/write-recorded-screens: replays every recording into our terminal and into
// libvterm side by side, the declared deviations applied, writes our screens as the ones
// committed beside the recording, and prints where libvterm's differed, and after a
// program's exit, where the two part on a shell's output. Exits 1 when any replay differed,
// so that a changed screen is looked at against the reference before it is committed.

#include "support/differential_replay.h"
#include "support/recorded_sessions.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using namespace vantle::test_support;
using vantle::Terminal;

std::string firings(const DifferentialReplay& replay) {
    std::string text;
    for (const auto& [name, count] : replay.fired()) {
        text += (text.empty() ? "" : "; ") + name + " " + std::to_string(count);
    }
    return text.empty() ? "none" : text;
}

// The screen of one replay written; false when libvterm's differed.
bool writeScreen(const std::filesystem::path& folder, const Replay& replay) {
    DifferentialReplay differential(replay.cols, replay.rows, allDeviations());
    const std::string screens =
        recordedScreens(sessionParts(readRecording(folder, replay.recording)),
                        [&](const std::string& output) -> const Terminal& {
                            differential.feed(output);
                            return differential.ours();
                        });
    std::ofstream(screenFile(folder, replay), std::ios::binary) << screens;
    std::cout << replayName(replay) << ": deviations fired: " << firings(differential) << '\n';
    if (differential.firstMismatch().empty()) {
        return true;
    }
    std::cout << replayName(replay) << " differs from libvterm: " << differential.firstMismatch()
              << '\n';
    return false;
}

// False when the two part on the shell's output after the program.
bool agreesAfterTheExit(const std::filesystem::path& folder, const Replay& replay) {
    DifferentialReplay differential(replay.cols, replay.rows, allDeviations());
    differential.feed(readRecording(folder, replay.recording));
    differential.feed(shellOutputAfterwards());
    differential.feed("\033[?1049h" + shellOutputAfterwards());
    if (differential.firstMismatch().empty()) {
        return true;
    }
    std::cout << replayName(replay)
              << " then a shell differs from libvterm: " << differential.firstMismatch() << '\n';
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " RECORDINGS_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    bool agreed = true;
    for (const Replay& replay : everyReplay()) {
        if (readRecording(folder, replay.recording).empty()) {
            std::cerr << "cannot read the recording " << replay.recording << '\n';
            return 2;
        }
        agreed &= writeScreen(folder, replay);
    }
    for (const Replay& replay : replaysAtTheRecordedSize()) {
        agreed &= agreesAfterTheExit(folder, replay);
    }
    return agreed ? 0 : 1;
}

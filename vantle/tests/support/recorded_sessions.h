#pragma once
// The recorded sessions of real programs (vantle/tests/recordings/<name>.vt, written by
// record.py) and the screens each replay shows, committed beside them as
// <name>_on_<cols>x<rows>.screen. scripts/write-recorded-screens writes those screens from
// our terminal after comparing it with libvterm's; the tests read them back. Nothing here
// needs libvterm.
//
// A replay's screens are the ones a user saw last before the program wiped or redrew them
// (right before each erase of the whole screen, switch of buffer and full reset, and
// before the cursor goes home to draw anew, some way after the screen before) and the one
// at the end; a screen that repeats the one before it is left out. Each is headed by where it
// was taken:
//
//   == 2: before \e[?1049l
//    0 |...|
//   ...
//   cursor 0,23
//   main buffer, cursor shown

#include "vantle/terminal.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantle::test_support {

struct Replay {
    const char* recording;
    int cols;
    int rows;
};

// Every recording on 80 x 24 and on 132 x 43, so that output drawn for one size also meets
// a screen of the other.
std::vector<Replay> everyReplay();
// Every recording on the size it was recorded on.
std::vector<Replay> replaysAtTheRecordedSize();
// "vim_on_80x24".
std::string replayName(const Replay& replay);

std::string readRecording(const std::filesystem::path& folder, const char* recording);
std::filesystem::path screenFile(const std::filesystem::path& folder, const Replay& replay);

// Host output (UTF-8) into the terminal one host token at a time, as the differential
// replay writes it.
void writeByTokens(Terminal& terminal, std::string_view bytes);

// A recording cut where its screens are taken: each part's output ends right before the
// token named in `before` ("the end" for the last part).
struct SessionPart {
    std::string output;  // UTF-8
    std::string before;
};
std::vector<SessionPart> sessionParts(std::string_view recording);

// The screens of a replay in the committed form: `write` writes one part's output into a
// terminal and returns it.
std::string recordedScreens(const std::vector<SessionPart>& parts,
                            const std::function<const Terminal&(const std::string&)>& write);

// What a shell shows once the program has gone: "clear", a prompt, then fifty lines, some
// wider than the screen and some with tabs.
std::string shellOutputAfterwards();

}  // namespace vantle::test_support

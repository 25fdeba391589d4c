/*
 * Supplies recorded terminal sessions for replay and turns them into text that can be compared. A
 * recording is cut into parts just before its screen is wiped or drawn anew, and the screen
 * reached after each part is dumped under a numbered heading. The parts continue one another, so
 * they have to reach the same terminal in order. Names of replays and of their screen files are
 * built from the recording and the size it is replayed at.
 */
#include "support/recorded_sessions.h"

#include "support/host_tokens.h"
#include "support/screen_dump.h"
#include "vantle/utf8.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vantle::test_support {
namespace {

// Each program was recorded on 80 x 24 and on 132 x 43 (the _132x43 files).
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

// The tokens before which a program's screen is gone: an erase of the whole screen, a switch
// of buffer, a full reset.
bool wipesTheScreen(const HostToken& token) {
    if (token.kind == HostToken::Kind::escape) {
        // Only the exact two-character reset counts; other escapes leave the part running.
        return token.text == U"\033c";
    }
    if (token.kind != HostToken::Kind::csi) {
        return false;
    }
    const CsiToken csi = splitCsi(token.text);
    if (csi.final == U'J') {
        // The parameter is compared as text and has to stand alone, so a plain "J" or "0J" does
        // not count.
        return csi.prefix == 0 && csi.fields.size() == 1 && csi.fields[0] == U"2";
    }
    return (csi.final == U'h' || csi.final == U'l') && csi.prefix == U'?' &&
           std::any_of(csi.fields.begin(), csi.fields.end(), [](std::u32string_view field) {
               // One matching field is enough, so "?1049;25h" counts as a switch, and so does
               // leaving the buffer with "l".
               return field == U"47" || field == U"1047" || field == U"1049";
           });
}

// The cursor sent home, where a program starts to draw its screen anew (a page, a refresh,
// or erasing line by line before it leaves).
bool goesHome(const HostToken& token) {
    return token.text == U"\033[H" || token.text == U"\033[1;1H";
}

// A redraw is taken only this many code points after the screen before it, so that a
// program that redraws all along gives a few screens rather than hundreds.
constexpr size_t kRedrawStretch = 2048;

std::string printableToken(std::u32string_view token) {
    std::string out;
    // Going byte by byte is sound because UTF-8 never uses the ESC byte inside a longer character.
    for (const char c : toUtf8(token)) {
        out += c == '\033' ? std::string("\\e") : std::string(1, c);
    }
    return out;
}

// The screen with its attributes (screen_dump.h), then which buffer is shown and whether
// the cursor is visible.
std::string recordedScreen(const Terminal& terminal) {
    return dumpScreen(terminal.buffer(), {.attributes = true}) +
           (terminal.isUsingAltBuffer() ? "alternate buffer" : "main buffer") +
           (terminal.cursorVisibleMode() ? ", cursor shown\n" : ", cursor hidden\n");
}

}  // namespace

std::vector<Replay> everyReplay() {
    std::vector<Replay> all;
    // Each recording is replayed at both sizes, its own and the other one, so 22 recordings give
    // 44 replays.
    for (const char* recording : kRecordings) {
        all.push_back({recording, 80, 24});
        all.push_back({recording, 132, 43});
    }
    return all;
}

std::vector<Replay> replaysAtTheRecordedSize() {
    std::vector<Replay> all;
    for (const char* recording : kRecordings) {
        // The size is read from the name's ending alone, so a large recording without the suffix
        // would be replayed at 80 x 24.
        const bool large = std::string_view(recording).ends_with("_132x43");
        all.push_back({recording, large ? 132 : 80, large ? 43 : 24});
    }
    return all;
}

std::string replayName(const Replay& replay) {
    // The recording's own suffix stays in, which keeps names distinct: "vim_132x43_on_80x24" is
    // the large recording on the small screen.
    return std::string(replay.recording) + "_on_" + std::to_string(replay.cols) + "x" +
           std::to_string(replay.rows);
}

std::string readRecording(const std::filesystem::path& folder, const char* recording) {
    // Binary mode keeps the carriage returns and line feeds as recorded. A file that cannot be
    // opened reads as an empty string.
    std::ifstream file(folder / (std::string(recording) + ".vt"), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::filesystem::path screenFile(const std::filesystem::path& folder, const Replay& replay) {
    return folder / (replayName(replay) + ".screen");
}

void writeByTokens(Terminal& terminal, std::string_view bytes) {
    std::u32string text;
    Utf8Decoder decoder;
    decoder.decode(bytes, text);
    decoder.flush(text);
    for (const HostToken& token : tokenize(text)) {
        terminal.write(token.text);
    }
}

std::vector<SessionPart> sessionParts(std::string_view recording) {
    std::u32string text;
    Utf8Decoder decoder;
    decoder.decode(recording, text);
    decoder.flush(text);
    std::vector<SessionPart> parts;
    std::u32string_view rest(text);
    for (const HostToken& token : tokenize(text)) {
        // Both views lie in the same text, and rest starts at the last cut, so this is the number
        // of code points in the current part.
        const size_t at = static_cast<size_t>(token.text.data() - rest.data());
        // A wipe cuts at any distance, while going home cuts from 2048 code points on: at 2047 the
        // part simply runs on.
        const bool taken = wipesTheScreen(token) || (goesHome(token) && at >= kRedrawStretch);
        // Without the second test, a recording that opens with a wipe would start with an empty
        // part.
        if (taken && at > 0) {
            parts.push_back({toUtf8(rest.substr(0, at)), printableToken(token.text)});
            // The token that caused the cut is left in rest and opens the next part, so the screen
            // is taken before it acts.
            rest.remove_prefix(at);
        }
    }
    // Always added, so even an empty recording has one part.
    parts.push_back({toUtf8(rest), "the end"});
    return parts;
}

std::string recordedScreens(const std::vector<SessionPart>& parts,
                            const std::function<const Terminal&(const std::string&)>& write) {
    std::string screens;
    std::string last;
    for (size_t index = 0; index < parts.size(); ++index) {
        // Every part is written, even when its screen is then dropped as a repeat, since later
        // parts build on it.
        std::string screen = recordedScreen(write(parts[index].output));
        if (screen != last) {
            // Numbers follow the parts, not the screens kept: if part 2 changes nothing, the
            // headings go from 1 to 3.
            screens += "== " + std::to_string(index + 1) + ": before " + parts[index].before +
                       "\n" + screen;
            last = std::move(screen);
        }
    }
    return screens;
}

std::string shellOutputAfterwards() {
    std::string out = "\033[H\033[2Jdemo$ seq\r\n";
    for (int n = 1; n <= 50; ++n) {
        // Every seventh line is over 150 characters, longer than both recorded widths, and the 50
        // lines outnumber the rows of either size, so wrapping and scrolling both come into play.
        out +=
            "line " + std::to_string(n) + (n % 7 == 0 ? std::string(150, '=') : "\tend") + "\r\n";
    }
    return out + "demo$ ";
}

}  // namespace vantle::test_support

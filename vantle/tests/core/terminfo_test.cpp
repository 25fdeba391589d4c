// What programs may send under the TERM that Korvane announces, capability by capability,
// as the system's terminfo renders it (tput), fed to a terminal and its effect checked.
// infocmp lists the entry: a capability that this table does not know fails the test, so
// that a new entry, a new TERM or a program that draws from one meets the gap here first.
// Key capabilities (k...) travel the other way and are left to the keytab's tests.

#include "support/terminal_state.h"
#include "support/test_terminal.h"
#include "testing/shell_command.h"
#include "vantle/utf8.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vantle {
namespace {

using test_support::describeState;
using test_support::TestTerminal;
using testing_support::runShellCommand;

// Both infocmp and tput get this name, so the list of capabilities and the strings rendered from
// them come from the same entry. It is pasted into shell command lines without quotes and must
// stay a single plain word.
constexpr const char* kTerm = "xterm-256color";

// The string capabilities of the entry, by name (infocmp -1 writes one a line: "\tname=value,").
std::map<std::string, std::string> stringCapabilities() {
    std::map<std::string, std::string> capabilities;
    // The -x adds the extended capabilities, such as E3, Ms or XM, which the table covers too.
    // Errors of infocmp are dropped, so when it prints nothing the map is simply empty; the first
    // test catches that by asking for more than 100 names.
    std::istringstream lines(
        runShellCommand(std::string("infocmp -1 -x ") + kTerm + " 2>/dev/null"));
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        // Only string capabilities pass. The heading lines do not begin with a tab, and flags
        // ("\tam,") and numbers ("\tcols#80,") have no equals sign. The search stops at the first
        // equals sign, so a value that contains another one is kept whole.
        if (line.empty() || line[0] != '\t' || equals == std::string::npos) {
            continue;
        }
        // The 2 taken off the length stands for the equals sign and the closing comma. For a tab,
        // then cr=\r, the line has 7 characters and the sign is at 3: the name is the 2 characters
        // from 1, the value the 7 - 3 - 2 = 2 characters from 4. The value stays in infocmp's
        // notation, so an escape character is still the two characters \E.
        capabilities[line.substr(1, equals - 1)] =
            line.substr(equals + 1, line.size() - equals - 2);
    }
    return capabilities;
}

// One call of tput: the capability's name and the arguments for its parameters. All of them go
// into the shell script unquoted, so none may hold a space or a character that the shell treats
// specially.
struct Request {
    std::string name;
    std::vector<std::string> parameters;
};

// Each capability as tput renders it, all rendered at once (one tput each, side by side).
std::vector<std::u32string> rendered(const std::vector<Request>& requests) {
    // mkdtemp writes the chosen name over the six X's, so this has to be an array of its own and
    // not a pointer to a literal.
    char folder[] = "/tmp/terminfo-test-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        // Without a folder nothing is rendered. The first test notices because the number of
        // strings then differs from the number of requests.
        return {};
    }
    std::string script;
    for (size_t index = 0; index < requests.size(); ++index) {
        // A line of the script looks like "tput -T xterm-256color cup 0 9 > folder/12 &". Each
        // output file is named after the index of its request, so the results can be put in order
        // whichever tput finishes first.
        script += std::string("tput -T ") + kTerm + " " + requests[index].name;
        for (const std::string& parameter : requests[index].parameters) {
            script += " " + parameter;
        }
        script += " > " + std::string(folder) + "/" + std::to_string(index) + " &\n";
    }
    // The closing wait holds the shell until every background tput has ended. Without it the files
    // below could be read while still empty or half written.
    runShellCommand(script + "wait\n");
    std::vector<std::u32string> out;
    for (size_t index = 0; index < requests.size(); ++index) {
        const std::string path = std::string(folder) + "/" + std::to_string(index);
        std::ifstream file(path, std::ios::binary);
        // A file that is missing or empty gives an empty string here, and it still takes its place
        // in the result, so that out[index] belongs to requests[index]. The first test rejects
        // such a string by the capability's name.
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        std::remove(path.c_str());
        out.emplace_back();
        // A new decoder for each file keeps the end of one capability's bytes from having a say in
        // how the next one's are read.
        Utf8Decoder decoder;
        decoder.decode(bytes, out.back());
    }
    // rmdir removes only an empty folder, which is why each file is deleted in the loop as soon as
    // it has been read.
    rmdir(folder);
    return out;
}

// The form for a single capability without parameters, used for acsc and smacs. It goes through
// the same script and temporary folder as the whole table.
std::u32string rendered(const std::string& name) {
    return rendered({{name, {}}}).front();
}

// Three rows of text with the cursor on the third column of the middle one.
constexpr std::u32string_view kTerminfoScene = U"abcdefgh\r\nijklmnop\r\nqrstuvwx\033[2;3H";

// The scene's screen with another middle row and the cursor on it.
std::string sceneWith(const std::string& middle, int cursorColumn) {
    // The middle row must be given as all ten cells, with a dot for each blank one. The cursor
    // column counts from 0 and is where the cursor ends, after what was written: cub1 moves it
    // from column 2 to 1, the X lands there, and the row reads "iXklmnop··" with the cursor at 2.
    return "0 |abcdefgh··|\n1 |" + middle + "|\n2 |qrstuvwx··|\ncursor " +
           std::to_string(cursorColumn) + ",1\n";
}

// A row of the table: on a new 10 by 3 terminal the test writes `before`, the rendered capability
// and `after`, then checks whatever the row fills in. An empty screen, pen or condition is not
// checked, but an empty reply is: it says that the terminal must send nothing. The rows name their
// fields, and C++ wants those in the order declared here.
struct Capability {
    const char* name;
    // Given as tput takes them, before the entry's own arithmetic. Rows and columns count from 0
    // and the entry adds the one: "0", "9" for cup becomes row 1, column 10 on the wire, and the X
    // lands in the last cell of the top row.
    std::vector<std::string> parameters{};
    // Host output before the capability, and after it (to show where the cursor went).
    std::u32string before = std::u32string(kTerminfoScene);
    // The default X makes the cursor's position visible in the screen text. Rows that look at the
    // pen, a mode or the cursor itself set this to nothing, so that no printed character moves the
    // cursor first.
    std::u32string after = U"X";
    // The screen with its styles afterwards, when given.
    std::string screen{};
    // The pen afterwards, when given.
    std::optional<CursorStyle> pen{};
    // A condition on the terminal afterwards, when given.
    std::function<bool(const Terminal&)> holds{};
    // What the terminal sends back.
    std::u32string reply{};
    // Read and ignored on purpose: everything is as if only `before` and `after` came.
    const char* ignoredBecause = nullptr;
};

// Both colours are left at 0, the default. The test compares the whole pen, so a row with this
// value also says that the capability set no colour and no further flag.
CursorStyle withFlags(uint32_t flags) {
    return {0, 0, flags};
}

// clang-format off
const std::vector<Capability>& capabilities() {
    // Built once and kept, so an index into it means the same row throughout a test. The colour
    // rows sample the three ranges of setaf and setab: 1 and 11 come out as named colours
    // (0x02000001, 0x0200000B), while 200 goes through the 256-colour form and becomes 0x040000C8,
    // since 200 is 0xC8. Several rows may share a name when their parameters differ.
    static const std::vector<Capability> table = {
        // The cursor.
        {.name = "cr", .screen = sceneWith("Xjklmnop··", 1)},
        {.name = "cub", .parameters = {"2"}, .screen = sceneWith("Xjklmnop··", 1)},
        {.name = "cub1", .screen = sceneWith("iXklmnop··", 2)},
        {.name = "cud", .parameters = {"1"}, .after = U"", .holds = [](const Terminal& t) { return t.buffer().cursorY() == 2; }},
        {.name = "cud1", .after = U"", .holds = [](const Terminal& t) {
             // The column is checked as well as the row, because this entry moves down with a bare
             // line feed. Outside new-line mode that must go from row 1 to row 2 and stay in
             // column 2, not return to column 0.
             return t.buffer().cursorY() == 2 && t.buffer().cursorX() == 2; }},
        {.name = "cuf", .parameters = {"3"}, .screen = sceneWith("ijklmXop··", 6)},
        {.name = "cuf1", .screen = sceneWith("ijkXmnop··", 4)},
        {.name = "cup", .parameters = {"0", "9"}, .screen = "0 |abcdefgh·X|\n1 |ijklmnop··|\n2 |qrstuvwx··|\ncursor 10,0\n"},
        {.name = "cuu", .parameters = {"1"}, .screen = "0 |abXdefgh··|\n1 |ijklmnop··|\n2 |qrstuvwx··|\ncursor 3,0\n"},
        {.name = "cuu1", .screen = "0 |abXdefgh··|\n1 |ijklmnop··|\n2 |qrstuvwx··|\ncursor 3,0\n"},
        {.name = "home", .screen = "0 |Xbcdefgh··|\n1 |ijklmnop··|\n2 |qrstuvwx··|\ncursor 1,0\n"},
        {.name = "hpa", .parameters = {"6"}, .screen = sceneWith("ijklmnXp··", 7)},
        {.name = "vpa", .parameters = {"2"}, .screen = "0 |abcdefgh··|\n1 |ijklmnop··|\n2 |qrXtuvwx··|\ncursor 3,2\n"},
        {.name = "nel", .screen = "0 |abcdefgh··|\n1 |ijklmnop··|\n2 |Xrstuvwx··|\ncursor 1,2\n"},
        {.name = "sc", .after = U"\033[H\0338X", .screen = sceneWith("ijXlmnop··", 3)},
        {.name = "rc", .before = std::u32string(kTerminfoScene) + U"\0337\033[H", .screen = sceneWith("ijXlmnop··", 3)},
        {.name = "civis", .holds = [](const Terminal& t) { return !t.cursorVisibleMode(); }},
        {.name = "cnorm", .before = std::u32string(kTerminfoScene) + U"\033[?25l",
         .holds = [](const Terminal& t) { return t.cursorVisibleMode(); }},
        {.name = "cvvis", .before = std::u32string(kTerminfoScene) + U"\033[?25l",
         .holds = [](const Terminal& t) { return t.cursorVisibleMode(); }},
        {.name = "u7", .after = U"", .reply = U"\033[2;3R"},
        {.name = "u9", .after = U"", .reply = U"\033[?1;2c"},

        // Scrolling and the region.
        {.name = "ind", .before = std::u32string(kTerminfoScene) + U"\033[3;3H",
         .screen = "0 |ijklmnop··|\n1 |qrstuvwx··|\n2 |··X·······|\ncursor 3,2\n"},
        {.name = "ri", .before = std::u32string(kTerminfoScene) + U"\033[1;3H",
         .screen = "0 |··X·······|\n1 |abcdefgh··|\n2 |ijklmnop··|\ncursor 3,0\n"},
        {.name = "indn", .parameters = {"2"}, .screen = "0 |qrstuvwx··|\n1 |··X·······|\n2 |··········|\ncursor 3,1\n"},
        {.name = "rin", .parameters = {"1"}, .screen = "0 |··········|\n1 |abXdefgh··|\n2 |ijklmnop··|\ncursor 3,1\n"},
        {.name = "csr", .parameters = {"0", "1"}, .after = U"X\n\n", .screen =
             "0 |ijklmnop··|\n1 |··········|\n2 |qrstuvwx··|\ncursor 1,1\n"},

        // Erasing, inserting and deleting.
        {.name = "clear", .screen = "0 |X·········|\n1 |··········|\n2 |··········|\ncursor 1,0\n"},
        {.name = "ed", .screen = "0 |abcdefgh··|\n1 |ijX·······|\n2 |··········|\ncursor 3,1\n"},
        {.name = "el", .screen = sceneWith("ijX·······", 3)},
        {.name = "el1", .screen = sceneWith("··Xlmnop··", 3)},
        {.name = "ech", .parameters = {"3"}, .screen = sceneWith("ijX··nop··", 3)},
        {.name = "dch", .parameters = {"2"}, .screen = sceneWith("ijXnop····", 3)},
        {.name = "dch1", .screen = sceneWith("ijXmnop···", 3)},
        {.name = "ich", .parameters = {"2"}, .screen = sceneWith("ijX·klmnop", 3)},
        {.name = "il", .parameters = {"1"}, .screen = "0 |abcdefgh··|\n1 |X·········|\n2 |ijklmnop··|\ncursor 1,1\n"},
        {.name = "il1", .screen = "0 |abcdefgh··|\n1 |X·········|\n2 |ijklmnop··|\ncursor 1,1\n"},
        {.name = "dl", .parameters = {"1"}, .screen = "0 |abcdefgh··|\n1 |Xrstuvwx··|\n2 |··········|\ncursor 1,1\n"},
        {.name = "dl1", .screen = "0 |abcdefgh··|\n1 |Xrstuvwx··|\n2 |··········|\ncursor 1,1\n"},
        {.name = "E3", .before = U"1\r\n2\r\n3\r\n4\r\n5", .screen = "0 |3·········|\n1 |4·········|\n2 |5X········|\ncursor 2,2\n",
         .holds = [](const Terminal& t) { return t.buffer().scrollBack() == 0; }},
        {.name = "rep", .parameters = {"120", "3"}, .screen = sceneWith("ijxxxXop··", 6)},

        // Tabs.
        {.name = "ht", .screen = sceneWith("ijklmnopX·", 9)},
        {.name = "cbt", .before = std::u32string(kTerminfoScene) + U"\033[10G", .screen = sceneWith("ijklmnopX·", 9)},
        {.name = "hts", .after = U"\r\tX", .screen = sceneWith("ijXlmnop··", 3)},
        {.name = "tbc", .after = U"\r\tX", .screen = sceneWith("ijklmnop·X", 10)},

        // Writing: insert, wrap, the character sets.
        {.name = "smir", .after = U"XY", .screen = sceneWith("ijXYklmnop", 4)},
        {.name = "rmir", .before = std::u32string(kTerminfoScene) + U"\033[4h", .after = U"XY", .screen = sceneWith("ijXYmnop··", 4)},
        {.name = "rmam", .after = U"\033[9GXYZ", .screen = sceneWith("ijklmnopXZ", 9)},
        {.name = "smam", .before = std::u32string(kTerminfoScene) + U"\033[?7l", .after = U"\033[9GXYZ",
         .screen = "0 |abcdefgh··|\n1 |ijklmnopXY|\n2 |Zrstuvwx··| ⏎\ncursor 1,2\n"},
        {.name = "smacs", .after = U"q", .screen = sceneWith("ij─lmnop··", 3)},
        {.name = "rmacs", .before = std::u32string(kTerminfoScene) + U"\033(0", .after = U"q", .screen = sceneWith("ijqlmnop··", 3)},

        // The pen.
        {.name = "bold", .after = U"", .pen = withFlags(kFlagBold)},
        {.name = "dim", .after = U"", .pen = withFlags(kFlagFaint)},
        {.name = "sitm", .after = U"", .pen = withFlags(kFlagItalic)},
        {.name = "smul", .after = U"", .pen = withFlags(kFlagUnderline)},
        {.name = "blink", .after = U"", .pen = withFlags(kFlagBlink)},
        {.name = "rev", .after = U"", .pen = withFlags(kFlagInverse)},
        {.name = "smso", .after = U"", .pen = withFlags(kFlagInverse)},
        {.name = "invis", .after = U"", .pen = withFlags(kFlagInvisible)},
        {.name = "smxx", .after = U"", .pen = withFlags(kFlagStrikethrough)},
        {.name = "ritm", .before = std::u32string(kTerminfoScene) + U"\033[1;3m", .after = U"", .pen = withFlags(kFlagBold)},
        {.name = "rmul", .before = std::u32string(kTerminfoScene) + U"\033[1;4m", .after = U"", .pen = withFlags(kFlagBold)},
        {.name = "rmso", .before = std::u32string(kTerminfoScene) + U"\033[1;7m", .after = U"", .pen = withFlags(kFlagBold)},
        {.name = "rmxx", .before = std::u32string(kTerminfoScene) + U"\033[1;9m", .after = U"", .pen = withFlags(kFlagBold)},
        {.name = "setaf", .parameters = {"1"}, .after = U"", .pen = CursorStyle{0x02000001, 0, 0}},
        {.name = "setaf", .parameters = {"11"}, .after = U"", .pen = CursorStyle{0x0200000B, 0, 0}},
        {.name = "setaf", .parameters = {"200"}, .after = U"", .pen = CursorStyle{0x040000C8, 0, 0}},
        {.name = "setab", .parameters = {"3"}, .after = U"", .pen = CursorStyle{0, 0x02000003, 0}},
        {.name = "setab", .parameters = {"12"}, .after = U"", .pen = CursorStyle{0, 0x0200000C, 0}},
        {.name = "setab", .parameters = {"100"}, .after = U"", .pen = CursorStyle{0, 0x04000064, 0}},
        {.name = "op", .before = std::u32string(kTerminfoScene) + U"\033[1;31;42m", .after = U"", .pen = withFlags(kFlagBold)},
        // Standout, reverse, bold and the alternate character set.
        {.name = "sgr", .parameters = {"1", "0", "1", "0", "0", "1", "0", "0", "1"}, .after = U"q",
         .screen = "0 |abcdefgh··|\n1 |ij─lmnop··|\n  |  a       |\n2 |qrstuvwx··|\ncursor 3,1\na: bold inverse\n"},
        {.name = "sgr0", .before = std::u32string(kTerminfoScene) + U"\033[1;4;31;42m\033(0", .after = U"q",
         .screen = sceneWith("ijqlmnop··", 3)},

        // Modes.
        {.name = "smkx", .after = U"", .holds = [](const Terminal& t) { return t.appKeypadMode(); }},
        {.name = "rmkx", .before = std::u32string(kTerminfoScene) + U"\033=", .after = U"",
         .holds = [](const Terminal& t) { return !t.appKeypadMode(); }},
        {.name = "BE", .after = U"", .holds = [](const Terminal& t) { return t.bracketedPasteMode(); }},
        {.name = "BD", .before = std::u32string(kTerminfoScene) + U"\033[?2004h", .after = U"",
         .holds = [](const Terminal& t) { return !t.bracketedPasteMode(); }},
        {.name = "XM", .parameters = {"1"}, .after = U"", .holds = [](const Terminal& t) {
             // One sequence switches two things: mode 1000 chooses which mouse events are reported
             // and mode 1006 the form of the reports. Checking only one of them would let the
             // other be dropped from a list of modes unnoticed.
             return t.mouseMode() == MouseMode::upDownScroll && t.mouseReportMode() == MouseReportMode::sgr; }},
        {.name = "XM", .parameters = {"0"}, .before = std::u32string(kTerminfoScene) + U"\033[?1000;1006h", .after = U"",
         .holds = [](const Terminal& t) {
             // These are also the values of a new terminal, so `before` turns both modes on first;
             // otherwise the row would hold even if the sequence did nothing.
             return t.mouseMode() == MouseMode::none && t.mouseReportMode() == MouseReportMode::normal; }},
        // The alternate screen, without the window resize that CSI 22/23 t could be taken for.
        {.name = "smcup", .screen = "0 |X·········|\n1 |··········|\n2 |··········|\ncursor 1,0\n",
         .holds = [](const Terminal& t) { return t.isUsingAltBuffer() && t.viewWidth() == 10 && t.viewHeight() == 3; }},
        {.name = "rmcup", .before = std::u32string(kTerminfoScene) + U"\033[?1049hon the alternate screen",
         .screen = sceneWith("ijXlmnop··", 3),
         .holds = [](const Terminal& t) { return !t.isUsingAltBuffer() && t.viewWidth() == 10 && t.viewHeight() == 3; }},

        // Resets: the soft one keeps the screen, the full one erases it.
        {.name = "is2", .before = std::u32string(kTerminfoScene) + U"\033[4h\033[?6h\033[?7l\033[1;31m\033(0\033=\033[1;2r\033[2;3H",
         .after = U"q", .screen = sceneWith("ijqlmnop··", 3), .holds = [](const Terminal& t) {
             // The other terminal is a new one whose cursor is moved to row 2, column 4, which is
             // where the q leaves it here. Everything else that `before` changed must be back at
             // its default. The comparison concerns state and not text, as the new terminal's
             // screen is blank; the row's screen covers the text.
             return describeState(t) == describeState(TestTerminal(10, 3).write(U"\033[2;4H").terminal); }},
        {.name = "rs2", .before = std::u32string(kTerminfoScene) + U"\033[4h\033[?7l\033[1m", .after = U"q",
         .screen = sceneWith("ijqlmnop··", 3)},
        {.name = "rs1", .before = std::u32string(kTerminfoScene) + U"\033[4h\033[?7l\033[1m\033[?1049h", .after = U"",
         .screen = "0 |··········|\n1 |··········|\n2 |··········|\ncursor 0,0\n",
         .holds = [](const Terminal& t) { return describeState(t) == describeState(TestTerminal(10, 3).terminal); }},

        // Read and ignored on purpose.
        {.name = "bel", .ignoredBecause = "there is no bell"},
        {.name = "flash", .ignoredBecause = "no reverse-video screen: the bell's flash shows nothing"},
        {.name = "initc", .parameters = {"1", "500", "0", "0"}, .ignoredBecause = "the palette is the theme's, not the host's"},
        {.name = "oc", .ignoredBecause = "the palette is the theme's, not the host's"},
        {.name = "Cs", .parameters = {"red"}, .ignoredBecause = "the cursor colour is the theme's"},
        {.name = "Cr", .ignoredBecause = "the cursor colour is the theme's"},
        {.name = "Ss", .parameters = {"3"}, .ignoredBecause = "the view draws one cursor shape"},
        {.name = "Se", .ignoredBecause = "the view draws one cursor shape"},
        {.name = "Ms", .parameters = {"c", "aGVsbG8="}, .ignoredBecause = "a host does not write the clipboard"},
        {.name = "smm", .ignoredBecause = "the meta key is the keytab's"},
        {.name = "rmm", .ignoredBecause = "the meta key is the keytab's"},
        {.name = "mc0", .ignoredBecause = "there is no printer"},
        {.name = "mc4", .ignoredBecause = "there is no printer"},
        {.name = "mc5", .ignoredBecause = "there is no printer: the text keeps showing"},
        {.name = "meml", .ignoredBecause = "no memory lock"},
        {.name = "memu", .ignoredBecause = "no memory lock"},
        {.name = "mgc", .ignoredBecause = "no left and right margins"},
        {.name = "smglp", .parameters = {"2"}, .ignoredBecause = "no left and right margins"},
        {.name = "smgrp", .parameters = {"7"}, .ignoredBecause = "no left and right margins"},
        {.name = "smglr", .parameters = {"2", "7"}, .ignoredBecause = "no left and right margins"},
    };
    return table;
}
// clang-format on

TEST(Terminfo, EveryStringOfTheEntryHasItsEffectOrIsIgnoredOnPurpose) {
    const std::map<std::string, std::string> entry = stringCapabilities();
    // An assertion, since everything below would blame single capabilities for what is really a
    // missing or truncated listing.
    ASSERT_GT(entry.size(), 100u) << "infocmp -1 -x " << kTerm << " listed too little";
    std::vector<Request> requests;
    for (const Capability& capability : capabilities()) {
        // Filled in the table's order, so that requests, strings and rows can be walked with one
        // index below.
        requests.push_back({capability.name, capability.parameters});
    }
    const std::vector<std::u32string> strings = rendered(requests);
    ASSERT_EQ(strings.size(), requests.size());
    for (size_t index = 0; index < requests.size(); ++index) {
        const Capability& capability = capabilities()[index];
        const std::string name = capability.name;
        // This is the opposite direction to TheTableCoversTheEntry: here a row must still have its
        // capability, there a capability must have its row.
        ASSERT_TRUE(entry.contains(name)) << name << " is not in the entry any more";
        const std::u32string& sent = strings[index];
        // An empty string has to stop the test: a row that is to be ignored would otherwise pass
        // without anything having been sent.
        ASSERT_FALSE(sent.empty()) << "tput could not render " << name;

        // A terminal for each row, so that no mode, pen or tab stop set by one capability reaches
        // the next.
        TestTerminal t(10, 3);
        std::vector<std::vector<int>> resized;
        // Set before the first write, so that it sees a resize even if a later one puts the old
        // size back and the final width and height look untouched.
        t.terminal.onSizeChange = [&](int cols, int rows, int, int) {
            resized.push_back({cols, rows});
        };
        t.write(capability.before).write(sent).write(capability.after);
        EXPECT_TRUE(resized.empty()) << name;
        // To be ignored means to leave no trace, so the same text is written to a second terminal
        // without the capability and both must match in cells, styles and state. This also catches
        // a sequence that is only half swallowed, with its remaining characters printed as text.
        if (capability.ignoredBecause != nullptr) {
            TestTerminal without(10, 3);
            without.write(capability.before).write(capability.after);
            EXPECT_EQ(t.styledScreen(), without.styledScreen()) << name;
            EXPECT_EQ(describeState(t.terminal), describeState(without.terminal)) << name;
        }
        // The styled form adds a line of letters under a row that has styled cells and explains
        // the letters at the end, as in the sgr row. An expected screen without such lines
        // therefore also says that nothing is styled.
        if (!capability.screen.empty()) {
            EXPECT_EQ(t.styledScreen(), capability.screen) << name;
        }
        // An optional, because a pen of all zeros is a valid expectation and could not stand for
        // "not checked".
        if (capability.pen) {
            EXPECT_EQ(t.terminal.pen(), *capability.pen) << name;
        }
        if (capability.holds) {
            EXPECT_TRUE(capability.holds(t.terminal)) << name;
        }
        // Checked for every row: only u7 and u9 expect an answer, and any other capability that
        // makes the terminal send something fails. For u7 the scene's cursor, at column 2 and row
        // 1 from 0, is reported as row 2, column 3.
        EXPECT_EQ(toUtf8(t.sent), toUtf8(capability.reply)) << name;
    }
}

// What the terminal itself sends, in the forms the entry gives for it.
TEST(Terminfo, RepliesAndReportsTakeTheFormsOfTheEntry) {
    const std::map<std::string, std::string> entry = stringCapabilities();
    // These compare the entry's source text and not rendered strings, so "\\E" is a backslash and
    // an E. The %i adds one to the two numbers, which makes the reported position count from 1. A
    // name that the entry lacks makes at() throw, which fails the test.
    EXPECT_EQ(entry.at("u6"), "\\E[%i%d;%dR") << "a cursor position report: row, then column";
    EXPECT_EQ(entry.at("u8"), "\\E[?%[;0123456789]c") << "device attributes";
    EXPECT_EQ(entry.at("PS"), "\\E[200~");
    EXPECT_EQ(entry.at("PE"), "\\E[201~");

    TestTerminal t(10, 3);
    // The two requests are answered in the order they arrive, and the last mode makes the paste
    // below come wrapped in PS and PE. All of it gathers in t.sent, so the single comparison
    // checks the order too.
    t.write(U"\033[3;7H\033[6n\033[c\033[?2004h");
    t.terminal.paste(U"pasted");
    EXPECT_EQ(t.sent, U"\033[3;7R\033[?1;2c\033[200~pasted\033[201~");

    // xm (the SGR mouse report) is written with a ";" before the final here, which xterm
    // does not send and which no reader of these reports expects: ours follows xterm.
    EXPECT_EQ(entry.at("xm"), "\\E[<%i%p3%d;%p1%d;%p2%d;%?%p4%tM%em%;");
    // t.sent keeps growing, so the replies checked above are removed before the mouse reports are
    // compared.
    t.sent.clear();
    t.write(U"\033[?1000;1006h");
    // The position {1, 2} counts from 0 and is sent counting from 1, as 2;3, after a 0 for the
    // left button. Press and release differ only in the final letter: M for down, m for up.
    t.terminal.mouseInput(TerminalMouseButton::left, TerminalMouseButtonState::down, {1, 2});
    t.terminal.mouseInput(TerminalMouseButton::left, TerminalMouseButtonState::up, {1, 2});
    EXPECT_EQ(t.sent, U"\033[<0;2;3M\033[<0;2;3m");
}

// Every string capability but the keys has its row above.
TEST(Terminfo, TheTableCoversTheEntry) {
    // These have no row because they are checked elsewhere: acsc in the character set test below,
    // the other five in the test of replies above. A name belongs in this set only together with
    // such a check.
    std::set<std::string> covered = {"acsc", "u6", "u8", "PS", "PE", "xm"};
    for (const Capability& capability : capabilities()) {
        covered.insert(capability.name);
    }
    for (const auto& [name, value] : stringCapabilities()) {
        // The leading k is what marks a key capability. The check in the loop does not stop at the
        // first failure, so one run names every capability that has no row.
        if (name[0] != 'k') {
            EXPECT_TRUE(covered.contains(name)) << name << "=" << value << " has no row";
        }
    }
}

// With the alternate character set, each character that acsc names shows the VT100 glyph.
TEST(Terminfo, TheAlternateCharacterSetDrawsLinesAndSymbols) {
    // Keyed by the VT100 letter, the first of each pair in acsc, and not by the character that is
    // sent. A letter that the entry names and this map lacks fails the test before at() could
    // throw.
    const std::map<char32_t, char32_t> glyphs = {
        {U'`', U'◆'}, {U'a', U'▒'}, {U'f', U'°'}, {U'g', U'±'}, {U'i', U'␋'}, {U'j', U'┘'},
        {U'k', U'┐'}, {U'l', U'┌'}, {U'm', U'└'}, {U'n', U'┼'}, {U'o', U'⎺'}, {U'p', U'⎻'},
        {U'q', U'─'}, {U'r', U'⎼'}, {U's', U'⎽'}, {U't', U'├'}, {U'u', U'┤'}, {U'v', U'┴'},
        {U'w', U'┬'}, {U'x', U'│'}, {U'y', U'≤'}, {U'z', U'≥'}, {U'{', U'π'}, {U'|', U'≠'},
        {U'}', U'£'}, {U'~', U'·'},
    };
    const std::u32string pairs = rendered("acsc");
    const std::u32string shift = rendered("smacs");
    ASSERT_EQ(pairs.size() % 2, 0u);
    // acsc is a list of pairs: the VT100 letter, then the character to send for it once smacs has
    // switched the set. So the second one is written and the glyph is looked up by the first. In
    // the pair "qq" they are the same and the cell must hold ─.
    for (size_t at = 0; at < pairs.size(); at += 2) {
        const char32_t vt100 = pairs[at];
        ASSERT_TRUE(glyphs.contains(vt100)) << toUtf8(pairs.substr(at, 1));
        TestTerminal t(4, 1);
        t.write(shift).write(pairs.substr(at + 1, 1));
        EXPECT_EQ(t.terminal.buffer().currentLine().codePoint(0), glyphs.at(vt100))
            << toUtf8(pairs.substr(at, 2));
    }
}

// The flags and numbers of the entry that say how the screen behaves.
TEST(Terminfo, BehavesAsTheEntrysFlagsAndNumbersSay) {
    const std::string entry = runShellCommand(std::string("infocmp -1 ") + kTerm);
    // The tab before and the comma after are part of the search, so that a short name such as am
    // matches a whole capability and not a piece of a longer one. infocmp may write large numbers
    // in hexadecimal: 0x100 is the 256 colours.
    for (const char* flag : {"\tam,", "\tbce,", "\txenl,", "\tmir,", "\tmsgr,", "\tit#8,",
                             "\tcols#80,", "\tlines#24,", "\tcolors#0x100,"}) {
        EXPECT_NE(entry.find(flag), std::string::npos) << flag;
    }
    const Terminal fresh;
    EXPECT_EQ(fresh.viewWidth(), 80) << "cols";
    EXPECT_EQ(fresh.viewHeight(), 24) << "lines";

    TestTerminal t(10, 3);
    // The tab goes from column 0 to 8, where X is written with the plain pen, leaving the cursor
    // at 9. Only then come bold, red and blue, so the erase to the end of the line touches the
    // single cell at 9 and X stays unstyled.
    t.write(U"\tX\033[1;31;44m\033[K\033[0m");
    EXPECT_EQ(t.styledScreen(),
              "0 |········X·|\n  |         a|\n1 |··········|\n2 |··········|\n"
              "cursor 9,0\na: fg=named:1 bg=named:4 bold\n")
        << "it#8: a stop every 8 columns; bce: an erase takes the pen's background";

    // Ten digits fill row 1 exactly. If the terminal wrapped at once, the cursor would already be
    // on row 2 and the line feed would carry Y one row further; with the wrap pending it lands on
    // row 2.
    t.write(U"\033[2;1H0123456789\r\nY");
    // The text is cut from row 1 on, as row 0 still holds the X of the step before.
    EXPECT_EQ(t.screen({}).substr(t.screen({}).find("1 |")),
              "1 |0123456789|\n2 |Y·········|\ncursor 1,2\n")
        << "am and xenl: the wrap waits past the last column, so CR LF there leaves no "
           "empty row";

    // In insert mode the cursor goes right to column 1 and back to 0, stopped by the edge although
    // 2 were asked for. Z then pushes Y to column 1. The final move down finds the cursor on the
    // last row and must not scroll. Had any movement drawn a cell, Y would stand further right.
    t.write(U"\033[4h\033[3;1H\033[C\033[2D\033[m\033[7mZ\033[4l\033[m\033[B");
    EXPECT_EQ(t.screen({}).substr(t.screen({}).find("2 |")), "2 |ZY········|\ncursor 1,2\n")
        << "mir and msgr: moving in insert mode or in standout draws nothing";

    TestTerminal colours(10, 1);
    // 255 is the highest index of the 256, and 0xFF in the low byte shows that it arrives whole,
    // beside the same 0x04 in the top byte as in the setaf row for 200.
    colours.write(U"\033[38;5;255m");
    EXPECT_EQ(colours.terminal.pen().foreground, 0x040000FFu) << "colors#256";
}

}  // namespace
}  // namespace vantle

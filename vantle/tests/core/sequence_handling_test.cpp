/*
 * Feeds escape sequences to a small in-memory terminal and compares what comes out with exact
 * expectations: drawn screens, pens, mode queries, reply texts and grid sizes. The cases sit in
 * tables, and the loops over them build a new terminal for each case, so one case's modes or
 * cursor cannot leak into the next. The buffer test instead writes to one terminal step by step,
 * because what an earlier step leaves behind is its subject. Positions in sequences count from 1
 * with the row first, while the expected cursor counts from 0 with the column first.
 */
#include "support/test_terminal.h"
#include "vantle/terminal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vantle {
namespace {

using test_support::expectPens;
using test_support::expectScreens;
using test_support::TestTerminal;

// Each case writes a visible character after the move, so the screen shows where the cursor really
// was and the cursor line shows the step after it. For CSI 2;5H and x, the x lands in column 4 of
// row 1 and the cursor ends at 5,1. Where a parameter is 0 the outcome differs by function: CUU 0
// still moves one row, and VPA 0 is clamped to the top row.
TEST(SequenceHandling, MovesTheCursor) {
    // The IND, NEL and RI case also covers scrolling at the top edge. After "ab", IND keeps column
    // 2, so c goes to 2,1; NEL goes to the start of row 2 for d. Two RI climb from row 2 to row 0,
    // and the third, already on the top row, scrolls the screen down: "ab" moves to row 1, c to
    // row 2 and d drops off. The e then lands in column 1.
    expectScreens(
        {
            {"CUP with one parameter goes to that row", U"\033[3Hx",
             "0 |········|\n1 |········|\n2 |x·······|\ncursor 1,2\n"},
            {"CUP row then column", U"\033[2;5Hx",
             "0 |········|\n1 |····x···|\n2 |········|\ncursor 5,1\n"},
            {"CUP 0;0 is home", U"ab\033[0;0Hx",
             "0 |xb······|\n1 |········|\n2 |········|\ncursor 1,0\n"},
            {"CUP with three parameters goes home", U"\033[2;2H\033[2;3;4Hx",
             "0 |x·······|\n1 |········|\n2 |········|\ncursor 1,0\n"},
            {"HVP is CUP", U"\033[2;5fx", "0 |········|\n1 |····x···|\n2 |········|\ncursor 5,1\n"},
            {"CUU 0 moves one row", U"\033[3;1H\033[0Ax",
             "0 |········|\n1 |x·······|\n2 |········|\ncursor 1,1\n"},
            {"CUD, CUF and CUB", U"\033[2B\033[5C\033[2Dx",
             "0 |········|\n1 |········|\n2 |···x····|\ncursor 4,2\n"},
            {"CNL and CPL go to column 0", U"ab\033[2Ec\033[Fd",
             "0 |ab······|\n1 |d·······|\n2 |c·······|\ncursor 1,1\n"},
            {"VPA 0 is clamped to the top row", U"\033[3;4H\033[0dx",
             "0 |···x····|\n1 |········|\n2 |········|\ncursor 4,0\n"},
            {"CHA counts from 1", U"\033[5Gx",
             "0 |····x···|\n1 |········|\n2 |········|\ncursor 5,0\n"},
            {"BS steps back", U"ab\bx", "0 |ax······|\n1 |········|\n2 |········|\ncursor 2,0\n"},
            {"BS from the pending wrap lands on the last column", U"abcdefgh\bx",
             "0 |abcdefgx|\n1 |········|\n2 |········|\ncursor 8,0\n"},
            {"IND, NEL and RI", U"ab\033Dc\033Ed\033M\033M\033Me",
             "0 |·e······|\n1 |ab······|\n2 |··c·····|\ncursor 2,0\n"},
            {"DECSC and DECRC keep the position and the pen", U"\033[1m\0337\033[0m\033[2;2H\0338x",
             "0 |x·······|\n  |a       |\n1 |········|\n2 |········|\ncursor 1,0\na: bold\n"},
            {"mode 1048 saves and restores", U"\033[2;3H\033[?1048h\033[H\033[?1048lx",
             "0 |········|\n1 |··x·····|\n2 |········|\ncursor 3,1\n"},
            {"new-line mode returns to column 0", U"\033[20hab\ncd",
             "0 |ab······|\n1 |cd······|\n2 |········|\ncursor 2,1\n"},
            {"a line feed keeps the column", U"ab\ncd",
             "0 |ab······|\n1 |··cd····|\n2 |········|\ncursor 4,1\n"},
            {"origin mode counts rows from the top margin", U"\033[2;3r\033[?6h\033[1;1Hx",
             "0 |········|\n1 |x·······|\n2 |········|\ncursor 1,1\n"},
            {"SO and SI switch to G1 and back", U"\033)0\x0eq\x0fq",
             "0 |─q······|\n1 |········|\n2 |········|\ncursor 2,0\n"},
        },
        8, 3);
}

// A column equal to the width, as in cursor 8,0, is the pending wrap: the row is full and the next
// character goes to the row below. The auto-wrap cases depend on it. With wrapping off the cursor
// stays at 7,0 and i, then j, overwrite h. When wrapping is switched on again the cursor is still
// on column 7, so j replaces i there and only k wraps.
TEST(SequenceHandling, ErasesInsertsAndDeletes) {
    // The rows are joined with CR LF because a line feed alone keeps the column, which would draw
    // a staircase. Writing this leaves the cursor at 3,2, as SU and SD show by not moving it. CSI
    // 2;2H then puts it on the e of "def", so an erase below keeps the d and an erase above, which
    // includes the cursor's cell, keeps only the f of that row.
    const std::u32string rows = U"abc\r\ndef\r\nghi";
    // Two cases need working out. For the wide character, three inserts at column 1 push 中 from
    // columns 4-5 to 7-8, and since column 8 does not exist it is dropped whole and column 7 stays
    // blank. For the three-parameter DECSTBM, RI on row 0 scrolls the entire screen down, which
    // proves that no region was set: with a region starting at row 1, the cursor would be above it
    // and nothing would scroll.
    expectScreens(
        {
            {"DCH 0 deletes nothing", U"abc\033[1G\033[0P",
             "0 |abc·····|\n1 |········|\n2 |········|\ncursor 0,0\n"},
            {"DCH", U"abcdef\033[2G\033[2P",
             "0 |adef····|\n1 |········|\n2 |········|\ncursor 1,0\n"},
            {"ICH", U"abcd\033[2G\033[2@",
             "0 |a··bcd··|\n1 |········|\n2 |········|\ncursor 1,0\n"},
            {"ECH", U"abcdef\033[2G\033[3X",
             "0 |a···ef··|\n1 |········|\n2 |········|\ncursor 1,0\n"},
            {"EL 0", U"abcdef\033[3G\033[K",
             "0 |ab······|\n1 |········|\n2 |········|\ncursor 2,0\n"},
            {"EL 1 includes the cursor column", U"abcdef\033[3G\033[1K",
             "0 |···def··|\n1 |········|\n2 |········|\ncursor 2,0\n"},
            {"EL 2", U"abcdef\033[3G\033[2K",
             "0 |········|\n1 |········|\n2 |········|\ncursor 2,0\n"},
            {"ED 0", rows + U"\033[2;2H\033[J",
             "0 |abc·····|\n1 |d·······|\n2 |········|\ncursor 1,1\n"},
            {"ED 1", rows + U"\033[2;2H\033[1J",
             "0 |········|\n1 |··f·····|\n2 |ghi·····|\ncursor 1,1\n"},
            {"ED 2", rows + U"\033[2;2H\033[2J",
             "0 |········|\n1 |········|\n2 |········|\ncursor 1,1\n"},
            {"ED with two parameters erases below", rows + U"\033[2;2H\033[2;1J",
             "0 |abc·····|\n1 |d·······|\n2 |········|\ncursor 1,1\n"},
            {"an erase takes the pen's background", U"abc\033[44m\033[1G\033[K",
             "0 |········|\n  |aaaaaaaa|\n1 |········|\n2 |········|\ncursor 0,0\n"
             "a: bg=named:4\n"},
            {"IL", rows + U"\033[2;2H\033[L",
             "0 |abc·····|\n1 |········|\n2 |def·····|\ncursor 0,1\n"},
            {"DL", rows + U"\033[2;2H\033[M",
             "0 |abc·····|\n1 |ghi·····|\n2 |········|\ncursor 0,1\n"},
            {"SU", rows + U"\033[S", "0 |def·····|\n1 |ghi·····|\n2 |········|\ncursor 3,2\n"},
            {"SD", rows + U"\033[T", "0 |········|\n1 |abc·····|\n2 |def·····|\ncursor 3,2\n"},
            {"DECSTBM homes the cursor", U"\033[2;3H\033[2;3rx",
             "0 |x·······|\n1 |········|\n2 |········|\ncursor 1,0\n"},
            {"in origin mode DECSTBM homes to the top of the region", U"\033[?6h\033[2;3rx",
             "0 |········|\n1 |x·······|\n2 |········|\ncursor 1,1\n"},
            {"a line feed scrolls only the region", rows + U"\033[2;3r\033[3;1H\n",
             "0 |abc·····|\n1 |ghi·····|\n2 |········|\ncursor 0,2\n"},
            {"a top below the bottom leaves one row", rows + U"\033[3;2r\033[2;1H\nx",
             "0 |abc·····|\n1 |x·······|\n2 |ghi·····|\ncursor 1,1\n"},
            {"DECSTBM with three parameters does nothing", rows + U"\033[2;3;1r\033[1;1H\033M",
             "0 |········|\n1 |abc·····|\n2 |def·····|\ncursor 0,0\n"},
            {"insert mode shifts the rest of the row right", U"abc\033[4h\033[1Gx",
             "0 |xabc····|\n1 |········|\n2 |········|\ncursor 1,0\n"},
            {"insert mode pushes cells off the end of the row", U"abcdefgh\033[4h\033[2Gxy",
             "0 |axybcdef|\n1 |········|\n2 |········|\ncursor 3,0\n"},
            {"insert mode keeps a wide character whole or not at all", U"abcd中f\033[4h\033[2Gxyz",
             "0 |axyzbcd·|\n1 |········|\n2 |········|\ncursor 4,0\n"},
            {"insert mode wraps at the edge first", U"abcdefgh\033[4hxy",
             "0 |abcdefgh|\n1 |xy······| ⏎\n2 |········|\ncursor 2,1\n"},
            {"replace mode again after IRM is reset", U"abc\033[4h\033[4l\033[1Gx",
             "0 |xbc·····|\n1 |········|\n2 |········|\ncursor 1,0\n"},
            {"auto-wrap off: each character past the edge replaces the last column",
             U"\033[?7labcdefghij", "0 |abcdefgj|\n1 |········|\n2 |········|\ncursor 7,0\n"},
            {"auto-wrap on again wraps at the edge", U"\033[?7labcdefghi\033[?7hjk",
             "0 |abcdefgj|\n1 |k·······| ⏎\n2 |········|\ncursor 1,1\n"},
        },
        8, 3);
}

// The grid is 12 columns wide so that a fresh terminal has a stop at column 8 and a stretch
// without stops behind it. A tab that finds no stop ahead goes to the last column, 11, and a
// backward tab that runs out of stops ends at column 0: CSI 3 Z from column 9 visits 8, then 0,
// and stays there.
TEST(SequenceHandling, TabsAndRepeats) {
    // REP is bounded by the line, so a count of 2147483647 costs no more than filling one row.
    // With a wide character it stops when fewer than two columns are left: after "a中" the cursor
    // is at 3, four more copies fill columns 3 to 10, and column 11 stays blank. Started at the
    // pending wrap, it writes a single character on the next row, whatever the count.
    expectScreens(
        {
            {"HT goes to the next stop", U"a\tx",
             "0 |a·······x···|\n1 |············|\ncursor 9,0\n"},
            {"HT with no stop ahead stops at the last column", U"\033[3g\tx",
             "0 |···········x|\n1 |············|\ncursor 12,0\n"},
            {"HT at the pending wrap leaves the wrap pending", U"abcdefghijkl\tx",
             "0 |abcdefghijkl|\n1 |x···········| ⏎\ncursor 1,1\n"},
            {"ESC H sets a stop at the cursor", U"\033[3g\033[5G\033H\r\tx",
             "0 |····x·······|\n1 |············|\ncursor 5,0\n"},
            {"TBC 0 clears the stop under the cursor", U"\033[9G\033[g\r\tx",
             "0 |···········x|\n1 |············|\ncursor 12,0\n"},
            {"CHT moves to the n-th next stop", U"w\033[Ix\033[2Iy",
             "0 |w·······x··y|\n1 |············|\ncursor 12,0\n"},
            {"CBT moves to the n-th previous stop", U"\033[12G\033[Zx\033[3Zy",
             "0 |y·······x···|\n1 |············|\ncursor 1,0\n"},
            {"CBT from the pending wrap counts from the last column", U"abcdefghijkl\033[Zx",
             "0 |abcdefghxjkl|\n1 |············|\ncursor 9,0\n"},
            {"REP repeats the last character", U"x\033[3by",
             "0 |xxxxy·······|\n1 |············|\ncursor 5,0\n"},
            {"REP 0 repeats once", U"ab\033[0b",
             "0 |abb·········|\n1 |············|\ncursor 3,0\n"},
            {"REP with nothing written before does nothing", U"\033[3bx",
             "0 |x···········|\n1 |············|\ncursor 1,0\n"},
            {"REP stops at the end of its line", U"x\033[2147483647b",
             "0 |xxxxxxxxxxxx|\n1 |············|\ncursor 12,0\n"},
            {"REP from the middle of a line fills the rest of it", U"ab\033[99b",
             "0 |abbbbbbbbbbb|\n1 |············|\ncursor 12,0\n"},
            {"REP of a wide character stops where the next would not fit", U"a中\033[99b",
             "0 |a中中中中中·|\n1 |············|\ncursor 11,0\n"},
            {"REP at the end of a line writes one character on the next", U"x\033[99b\033[99b",
             "0 |xxxxxxxxxxxx|\n1 |x···········| ⏎\ncursor 1,1\n"},
        },
        12, 2);
}

// The same terminal is carried through the steps, so their order matters: each expected screen
// depends on what the earlier switches kept or cleared, and the cells of the main buffer have to
// come back untouched.
TEST(SequenceHandling, SwitchesBetweenTheBuffers) {
    TestTerminal t(8, 2);
    t.write(U"main\033[?1049h");
    EXPECT_TRUE(t.terminal.isUsingAltBuffer());
    EXPECT_EQ(t.screen(), "0 |········|\n1 |········|\ncursor 0,0\n");
    t.write(U"\033[2;3Halt\033[?1049l");
    EXPECT_FALSE(t.terminal.isUsingAltBuffer());
    EXPECT_EQ(t.screen(), "0 |main····|\n1 |········|\ncursor 4,0\n");
    // Entering clears the cells but does not move the alternate buffer's cursor. Writing "alt"
    // from column 2 of row 1 left it at 5,1, and it is found there again, although the main cursor
    // was at 4,0 in between.
    t.write(U"\033[?1049h");
    EXPECT_EQ(t.screen(), "0 |········|\n1 |········|\ncursor 5,1\n") << "cleared on entry";

    // A second terminal starts with an alternate buffer that nothing has been written to, so the
    // "ab" seen after leaving and entering again can only have survived the two switches by mode
    // 47.
    TestTerminal kept(8, 2);
    kept.write(U"\033[?47hab\033[?47l\033[?47h");
    EXPECT_EQ(kept.screen(), "0 |ab······|\n1 |········|\ncursor 2,0\n") << "47 clears nothing";
    kept.write(U"\033[?1047l\033[?1047h");
    EXPECT_EQ(kept.screen(), "0 |········|\n1 |········|\ncursor 2,0\n")
        << "1047 clears on leaving";
}

// A pen is written as foreground, background and flags. The top byte of a colour tells its kind
// and the low bytes its value: 31 gives 0x02000001, palette entry 196 gives 0x040000C4, and RGB
// 10, 20, 30 gives 0x060A141E. Components keep their low eight bits, so 256 becomes 0 and 511
// becomes 255. A colour cut short drops the rest of its sequence; otherwise the 5 in "1;38;5"
// would be taken as a code of its own and set another flag.
TEST(SequenceHandling, AppliesSgrCodes) {
    expectPens({
        {"22 is normal intensity: it clears bold", U"\033[1m\033[22m", {0, 0, 0}},
        {"22 clears bold and faint together", U"\033[1;2;3m\033[22m", {0, 0, kFlagItalic}},
        {"21 clears bold", U"\033[1m\033[21m", {0, 0, 0}},
        {"every flag", U"\033[1;2;3;4;5;7;8;9m", {0, 0, 0xFF}},
        {"23 to 29 clear their flags",
         U"\033[1;2;3;4;5;7;8;9m\033[23;24;25;27;28;29m",
         {0, 0, kFlagBold | kFlagFaint}},
        {"codes without meaning", U"\033[6;26;50;99;108m", {0, 0, 0}},
        {"named colours", U"\033[31;42m", {0x02000001, 0x02000002, 0}},
        {"bright named colours", U"\033[90;107m", {0x02000008, 0x0200000F, 0}},
        {"97 and 100", U"\033[97;100m", {0x0200000F, 0x02000008, 0}},
        {"39 and 49 reset the colours", U"\033[31;42m\033[39;49m", {0, 0, 0}},
        {"0 resets everything", U"\033[1;31;42m\033[0m", {0, 0, 0}},
        {"no parameter resets everything", U"\033[1;31;42m\033[m", {0, 0, 0}},
        {"a palette colour", U"\033[38;5;196m", {0x040000C4, 0, 0}},
        {"an RGB colour", U"\033[38;2;10;20;30m", {0x060A141E, 0, 0}},
        {"an RGB background", U"\033[48;2;1;2;3m", {0, 0x06010203, 0}},
        {"components are masked", U"\033[38;2;256;0;511m", {0x060000FF, 0, 0}},
        {"an unknown selector is read as the next code",
         U"\033[31m\033[38;7;1m",
         {0x02000001, 0, kFlagInverse | kFlagBold}},
        {"a cut-short colour ends the sequence", U"\033[1;38;5m", {0, 0, kFlagBold}},
        {"38 alone sets nothing", U"\033[38m", {0, 0, 0}},
        {"48;2 with two components sets nothing", U"\033[48;2;1;2m", {0, 0, 0}},
    });

    // The pen table looks only at the final pen, so this checks that the parser itself recovers:
    // the bold set before the incomplete colour still applies to x, and the next sequence is
    // parsed normally and makes y plain.
    TestTerminal after(6, 1);
    after.write(U"\033[1;38;5mx\033[0my");
    EXPECT_EQ(after.styledScreen(), "0 |xy····|\n  |a     |\ncursor 2,0\na: bold\n")
        << "input after a cut-short colour is read as usual";
}

TEST(SequenceHandling, SetsAndResetsModes) {
    // The check is a function on a const Terminal, which lets one table mix queries of different
    // types, such as flags and the two mouse enums. The generic lambdas deduce a const reference
    // from it, so a query used here has to be a const member.
    struct ModeCase {
        const char* name;
        std::u32string input;
        std::function<bool(const Terminal&)> holds;
    };
    // Tracking and encoding of the mouse are separate settings, hence the two queries. Setting a
    // tracking mode replaces the one before, and resetting one ends reporting even if another was
    // active: 1000 set and 1002 reset leaves none. The cases for 20 and ?20 belong together, as
    // the same number means new-line mode only without the prefix.
    const ModeCase cases[] = {
        {"25 hides the cursor", U"\033[?25l", [](auto& t) { return !t.cursorVisibleMode(); }},
        {"66 sets the keypad", U"\033[?66h", [](auto& t) { return t.appKeypadMode(); }},
        {"ESC = sets the keypad", U"\033=", [](auto& t) { return t.appKeypadMode(); }},
        {"ESC > resets it", U"\033=\033>", [](auto& t) { return !t.appKeypadMode(); }},
        {"2004", U"\033[?2004h", [](auto& t) { return t.bracketedPasteMode(); }},
        {"20 is an ANSI mode", U"\033[20h", [](auto& t) { return t.lineFeedMode(); }},
        {"?20 is not", U"\033[?20h", [](auto& t) { return !t.lineFeedMode(); }},
        {"6", U"\033[?6h", [](auto& t) { return t.originMode(); }},
        {"7", U"\033[?7l", [](auto& t) { return !t.autoWrapMode(); }},
        {"9", U"\033[?9h", [](auto& t) { return t.mouseMode() == MouseMode::clickOnly; }},
        {"1000", U"\033[?1000h", [](auto& t) { return t.mouseMode() == MouseMode::upDownScroll; }},
        {"1001", U"\033[?1001h", [](auto& t) { return t.mouseMode() == MouseMode::upDownScroll; }},
        {"1002", U"\033[?1002h",
         [](auto& t) { return t.mouseMode() == MouseMode::upDownScrollDrag; }},
        {"1003", U"\033[?1003h",
         [](auto& t) { return t.mouseMode() == MouseMode::upDownScrollMove; }},
        {"10061000", U"\033[?10061000h",
         [](auto& t) { return t.mouseMode() == MouseMode::upDownScroll; }},
        {"resetting any mouse mode ends reporting", U"\033[?1000h\033[?1002l",
         [](auto& t) { return t.mouseMode() == MouseMode::none; }},
        {"1005", U"\033[?1005h",
         [](auto& t) { return t.mouseReportMode() == MouseReportMode::utf; }},
        {"1006", U"\033[?1006h",
         [](auto& t) { return t.mouseReportMode() == MouseReportMode::sgr; }},
        {"1015", U"\033[?1015h",
         [](auto& t) { return t.mouseReportMode() == MouseReportMode::urxvt; }},
        {"resetting an encoding", U"\033[?1006h\033[?1006l",
         [](auto& t) { return t.mouseReportMode() == MouseReportMode::normal; }},
        {"several modes at once", U"\033[?1000;1006;2004h",
         [](auto& t) {
             // The three parameters of the one sequence must all take effect, so the conditions
             // are joined; a handler that stopped after the first parameter would pass on the
             // tracking mode alone.
             return t.mouseMode() == MouseMode::upDownScroll &&
                    t.mouseReportMode() == MouseReportMode::sgr && t.bracketedPasteMode();
         }},
    };
    for (const auto& c : cases) {
        TestTerminal t(10, 2);
        t.write(c.input);
        EXPECT_TRUE(c.holds(t.terminal)) << c.name;
    }
}

TEST(SequenceHandling, RepliesWithExactTexts) {
    struct ReplyCase {
        const char* name;
        std::u32string input;
        std::u32string reply;
    };
    // Reported positions count from 1 and put the row first. At the pending wrap the cursor stands
    // one past the last column, which would be reported as 81 after 80 characters, so the reply is
    // held at column 80. The window size reply follows the same order, rows and then columns.
    const ReplyCase cases[] = {
        {"DA1", U"\033[c", U"\033[?1;2c"},
        {"DA1 with a parameter", U"\033[0c", U"\033[?1;2c"},
        {"CSI ? c asks nothing", U"\033[?c", U""},
        {"DA2", U"\033[>c", U"\033[>0;0;0c"},
        {"DA2 with a parameter", U"\033[>0c", U"\033[>0;0;0c"},
        {"DA3", U"\033[=c", U"\033P!|00000000\033\\"},
        {"DSR 5", U"\033[5n", U"\033[0n"},
        {"CPR at home", U"\033[6n", U"\033[1;1R"},
        {"CPR row first", U"\033[5;10H\033[6n", U"\033[5;10R"},
        {"CPR at the pending wrap gives the last column", std::u32string(80, U'x') + U"\033[6n",
         U"\033[1;80R"},
        {"window size in characters", U"\033[18t", U"\033[8;24;80t"},
        {"DSR without a parameter", U"\033[n", U""},
        {"DSR 7", U"\033[7n", U""},
        {"window manipulation without a parameter", U"\033[t", U""},
        {"other window manipulations", U"\033[22;2t\033[14t", U""},
    };
    for (const auto& c : cases) {
        // The size is part of the expected replies: 24;80 appears in the window size, and 80
        // characters fill exactly one row for the pending wrap case. A different grid needs new
        // texts in the table.
        TestTerminal t(80, 24);
        t.write(c.input);
        EXPECT_EQ(t.sent, c.reply) << c.name;
    }
}

// A host may shrink the grid and grow it again up to the window's size (120 x 40 here), never
// beyond: a grid larger than the window shows nothing more and makes every write cost more.
TEST(SequenceHandling, ResizesForTheHostWithinTheWindow) {
    // The fields cols and rows are the grid after all input, while notified lists the arguments of
    // every size callback in order, so a case with two resizes expects two entries.
    struct ResizeCase {
        const char* name;
        std::u32string input;
        int cols;
        int rows;
        std::vector<std::vector<int>> notified;
    };
    // The sequence gives rows before columns, the callback columns before rows: 8;30;100 is
    // notified as 100, 30. Each dimension is limited on its own, so 10 rows by 2048 columns
    // becomes 120 x 10. Growing back from 20 x 5 to 120 x 40 shows that the limit is the window's
    // size and not the current grid, which would otherwise only ever shrink.
    const ResizeCase cases[] = {
        {"CSI 8 t", U"\033[8;30;100t", 100, 30, {{100, 30, 0, 0}}},
        {"a size beyond the window is the window's",
         U"\033[8;100000;100000t",
         120,
         40,
         {{120, 40, 0, 0}}},
        {"more columns than the window, fewer rows",
         U"\033[8;10;2048t",
         120,
         10,
         {{120, 10, 0, 0}}},
        {"shrunk, then grown back to the window and no further",
         U"\033[8;5;20t\033[8;1000;2048t",
         120,
         40,
         {{20, 5, 0, 0}, {120, 40, 0, 0}}},
        {"a zero size becomes 1 x 1", U"\033[8;0;0t", 1, 1, {{1, 1, 0, 0}}},
        {"two parameters do nothing", U"\033[8;30t", 120, 40, {}},
    };
    for (const auto& c : cases) {
        Terminal terminal;
        // This call sets the window size that later requests are limited to. It comes before the
        // callback is attached, so that only sizes requested by the input can end up in the list.
        terminal.resize(120, 40, 0, 0);
        std::vector<std::vector<int>> notified;
        terminal.onSizeChange = [&](int cols, int rows, int width, int height) {
            notified.push_back({cols, rows, width, height});
        };
        terminal.write(c.input);
        // The grid and the notifications are checked separately, since a resize that is not
        // announced, or an announcement without a resize, would leave the two sides with different
        // sizes.
        EXPECT_EQ(terminal.viewWidth(), c.cols) << c.name;
        EXPECT_EQ(terminal.viewHeight(), c.rows) << c.name;
        EXPECT_EQ(notified, c.notified) << c.name;
    }
}

}  // namespace
}  // namespace vantle

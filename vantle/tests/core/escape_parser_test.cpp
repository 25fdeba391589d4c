/*
 * Feeds terminal output to a small test terminal and checks the resulting screen, cursor, pen and
 * replies. Several tests send the same input whole and in pieces, because parser state has to
 * survive from one write to the next and a cut must not change the result. Others fix how
 * malformed, oversized or endless sequences are consumed, so that the text behind them still
 * appears. Expected screens are written as text, one line per row, followed by the cursor's column
 * and row counted from zero.
 */
#include "vantle/escape_parser.h"

#include "support/test_terminal.h"
#include "vantle/terminal.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>
#include <vector>

namespace vantle {
namespace {

using test_support::expectPens;
using test_support::expectScreens;
using test_support::TestTerminal;

TEST(EscapeParser, ControlsWithoutMeaningAndStringsLeaveNoTrace) {
    // The middle dots are cells without text. The cases share this screen, so whatever stands
    // between a and b must take no cell and leave the cursor at column 2. Literals are split after
    // a hex escape because a following b would be read as one more hex digit.
    const std::string ab = "0 |ab······|\n1 |········|\ncursor 2,0\n";
    expectScreens(
        {
            {"NUL to ACK vanish",
             U"a\x01\x02\x06"
             U"b",
             ab},
            {"BEL rings nothing",
             U"a\x07"
             U"b",
             ab},
            {"CAN, SUB and the separators are not cells",
             U"a\x18\x1a\x1c\x1f"
             U"b",
             ab},
            {"DEL and C1 codes are not cells",
             U"a\x7f\u0085\u009b\u009d\u009f"
             U"b",
             ab},
            {"an OSC ended by BEL",
             U"a\033]0;title\x07"
             U"b",
             ab},
            {"an OSC ended by ESC \\", U"a\033]2;title\033\\b", ab},
            {"a DCS query", U"a\033P$qm\033\\b", ab},
            {"a DCS with sixel data", U"a\033Pq#0;2;0;0;0#0~~-\033\\b", ab},
            {"an APC, a PM and an SOS", U"a\033_Gf=24;AAAA\033\\\033^pm\033\\\033Xsos\033\\b", ab},
        },
        8, 2);
}

TEST(EscapeParser, KeepsItsOwnReadingOfOddSequences) {
    // These expectations record the parser's own choices. In the case of two escapes, the pair is
    // consumed and [1mX is printed as four characters. In the OSC case, the escape ends the string
    // and takes the [ with it, so 1mb remains as text. The carriage return inside CSI has no
    // effect: the cursor goes from 2 to 3 and c lands there.
    expectScreens(
        {
            {"ESC # 8 is read to its final and dropped whole", U"ab\033#8",
             "0 |ab······|\n1 |········|\ncursor 2,0\n"},
            {"so is ESC with two intermediates", U"ab\033 #8c",
             "0 |abc·····|\n1 |········|\ncursor 3,0\n"},
            {"ESC ESC drops both and prints the rest", U"\033\033[1mX",
             "0 |[1mX····|\n1 |········|\ncursor 4,0\n"},
            {"an ESC inside CSI is skipped and [ becomes the final", U"\033[1\033[2HX",
             "0 |2HX·····|\n1 |········|\ncursor 3,0\n"},
            {"a CR inside CSI is skipped", U"ab\033[\r1Cc",
             "0 |ab·c····|\n1 |········|\ncursor 4,0\n"},
            {"the character after an OSC's ESC is consumed", U"a\033]0;t\033[1mb",
             "0 |a1mb····|\n1 |········|\ncursor 4,0\n"},
            {"a plane-1 character is one cell", U"a\U0001D11Eb",
             "0 |a\U0001D11Eb·····|\n1 |········|\ncursor 3,0\n"},
            {"ESC ( 0 and ESC ( B switch G0", U"\033(0q\033(Bq",
             "0 |─q······|\n1 |········|\ncursor 2,0\n"},
        },
        8, 2);
}

// Whatever the cut, the result is the one of a single write, and nothing of a held
// sequence shows meanwhile.
TEST(EscapeParser, ChunksJoinAtAnyCut) {
    // The inputs mix styles, strings, character sets, screen switches and wide characters. Some
    // also contain queries, which is why the replies are compared as well as the screen.
    const std::u32string inputs[] = {
        U"ab\033[1;31mcd\033[0m\033]0;t\x07"
        U"e\033(0q\033(B\033[2;3Hf",
        U"x\033P1$r0m\033\\g\033[6n\033[38:2::1:2:3mh\033[?1049h\033[?1049li\033#8",
        U"\033[5;H\033[;;3Hj\033[3g\tk\033]2;x\033\\\033\033[1ml\033[1\033[2Hm",
        U"\u4E2D\u6587\u0301\033[2b\033[48;5;196m\033[K\033[38;2;1;2;3mn\033[18t",
    };
    for (const auto& input : inputs) {
        TestTerminal whole(12, 4);
        whole.write(input);
        const std::string expected = whole.styledScreen();
        // Cuts run from 1 to one before the end, so neither half is empty.
        for (size_t cut = 1; cut < input.size(); ++cut) {
            TestTerminal split(12, 4);
            split.write(input.substr(0, cut)).write(input.substr(cut));
            // Asserts rather than expects, so the test stops at the first bad cut instead of
            // repeating the failure for its neighbours.
            ASSERT_EQ(split.styledScreen(), expected) << "cut at " << cut;
            ASSERT_EQ(split.sent, whole.sent) << "cut at " << cut;
        }
        // One code point per write places a cut at every position at once, so a sequence may be
        // resumed many times and not just once.
        TestTerminal single(12, 4);
        for (const char32_t c : input) {
            single.write(std::u32string(1, c));
        }
        EXPECT_EQ(single.styledScreen(), expected);
        EXPECT_EQ(single.sent, whole.sent);
    }
}

// Runs of text are looked for several code points at a time. A control, or a code point at
// an edge of the printable ranges, reads the same at every place of a run as it does
// written alone.
TEST(EscapeParser, EndsARunOfTextAtEveryPlace) {
    // Neighbours on both sides of a limit are listed, such as 0x7E and 0x7F or 0x9F and 0xA0. The
    // values from 0x110000 up are no Unicode code points, and 0x80000000 and above would be
    // negative if compared as signed numbers.
    const char32_t stops[] = {0x00,     0x08,     0x0A,       0x0D,       0x1B,
                              0x1F,     0x20,     0x7E,       0x7F,       0x9F,
                              0xA0,     0x7FFF,   0x8000,     0xFFFF,     0x10000,
                              0x10FFFF, 0x110000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    for (const char32_t stop : stops) {
        // The text has 17 letters, so the stop takes each index from 0 to 16, including the first
        // and the last.
        for (size_t at = 0; at < 17; ++at) {
            std::u32string input = U"abcdefghijklmnopq";
            input[at] = stop;
            TestTerminal whole(20, 3);
            TestTerminal single(20, 3);
            whole.write(input);
            for (const char32_t c : input) {
                single.write(std::u32string(1, c));
            }
            // The cast makes the message show the code point as a number.
            EXPECT_EQ(whole.styledScreen(), single.styledScreen())
                << "code point " << static_cast<uint32_t>(stop) << " at " << at;
        }
    }
}

TEST(EscapeParser, HoldsAnUnfinishedSequenceWithoutShowingIt) {
    TestTerminal t(8, 2);
    // The a shows at once while the unfinished sequence is kept back. The C in the next write
    // completes it with the count 3, moving the cursor from 1 to 4.
    t.write(U"a\033[3");
    EXPECT_EQ(t.screen(), "0 |a·······|\n1 |········|\ncursor 1,0\n");
    t.write(U"C");
    EXPECT_EQ(t.screen(), "0 |a·······|\n1 |········|\ncursor 4,0\n");
    t.write(U"\033");
    t.write(U"[");
    t.write(U"1");
    EXPECT_EQ(t.screen(), "0 |a·······|\n1 |········|\ncursor 4,0\n");
    // D ends the sequence begun three writes earlier and moves from 4 to 3, where b is printed.
    // The new escape and bracket are held in turn, until 0 selects the graphics set and x appears
    // as a vertical line.
    t.write(U"Db\033(");
    EXPECT_EQ(t.screen(), "0 |a··b····|\n1 |········|\ncursor 4,0\n");
    t.write(U"0x");
    EXPECT_EQ(t.screen(), "0 |a··b│···|\n1 |········|\ncursor 5,0\n");
}

// Input, and where the cursor is after it.
struct CursorPlaceCase {
    const char* name;
    std::u32string input;
    int column;
    int row;
};

// Expects the input to have been written already, so callers are free to add output behind it
// first.
void expectCursorPlace(const CursorPlaceCase& c, TestTerminal& t) {
    EXPECT_EQ(t.terminal.buffer().cursorColumn(), c.column) << c.name;
    EXPECT_EQ(t.terminal.buffer().cursorY(), c.row) << c.name;
}

TEST(EscapeParser, ReadsParametersWithTheirDefaults) {
    // Parameters are row then column, counted from 1, while the expected values are column then
    // row, counted from 0. In the second case the 3 is read as the row, since the semicolons
    // before it do not count as parameters. On 10 by 6 cells the huge values end at 9,5.
    const CursorPlaceCase cases[] = {
        {"a trailing ; adds an empty parameter", U"\033[5;H", 0, 4},
        {"a leading ; is the prefix, not an empty parameter", U"\033[;;3H", 0, 2},
        {"row then column", U"\033[2;5H", 4, 1},
        {"huge parameters saturate and are clamped",
         U"\033[99999999999999999999;99999999999999999999H", 9, 5},
        {"an intermediate names another function than CUP", U"\033[2;3 H", 0, 0},
        {"a colon value belongs to its parameter", U"\033[3:7;4H", 3, 2},
    };
    // Alone, and with more sequences behind it in the same chunk.
    for (const auto& c : cases) {
        // The added sequences reset the pen and do not move the cursor, so both rounds share one
        // expected place.
        for (const std::u32string& after : {std::u32string(), std::u32string(U"\033[m\033[m")}) {
            TestTerminal t(10, 6);
            t.write(c.input + after);
            expectCursorPlace(c, t);
        }
    }
}

// Programs that redraw pieces of a screen send cursor moves with short parameters, each in
// a chunk with more after it; every length of parameter and every move reads the same
// there as anywhere else.
TEST(EscapeParser, ReadsCursorMovesAmongOtherOutput) {
    // Relative moves start at row 10, column 20, which is 19,9 here; three up gives 19,6. In the
    // last case ab starts at column 2 and ends at 4, the move adds 2, and c leaves the cursor at
    // 7.
    const CursorPlaceCase cases[] = {
        {"one-digit row, two-digit column", U"\033[7;42H", 41, 6},
        {"two digits each", U"\033[12;34H", 33, 11},
        {"leading zeros", U"\033[05;07H", 6, 4},
        {"a three-digit row is clamped", U"\033[123;4H", 3, 29},
        {"a three-digit column is clamped", U"\033[12;345H", 99, 11},
        {"three parameters go home", U"\033[3;4;5H", 0, 0},
        {"HVP with the row alone", U"\033[9f", 0, 8},
        {"HVP with both", U"\033[9;8f", 7, 8},
        {"zero is row and column 1", U"\033[0;0H", 0, 0},
        {"CUU", U"\033[10;20H\033[3A", 19, 6},
        {"CUD counts 0 as 1", U"\033[10;20H\033[0B", 19, 10},
        {"CUF by two digits", U"\033[10;20H\033[15C", 34, 9},
        {"CUB stops at the left edge", U"\033[10;20H\033[99D", 0, 9},
        {"CUU stops at the top", U"\033[10;20H\033[99A", 19, 0},
        {"CUF by three digits", U"\033[10;20H\033[100C", 99, 9},
        {"CUD with two parameters uses the first", U"\033[10;20H\033[2;7B", 19, 11},
        {"a private prefix names no move", U"\033[10;20H\033[?5A", 19, 9},
        {"an intermediate names no move", U"\033[10;20H\033[5 A", 19, 9},
        {"text after a move goes where it put the cursor", U"\033[2;3Hab\033[2Cc", 7, 1},
    };
    for (const auto& c : cases) {
        TestTerminal t(100, 30);
        t.write(c.input + U"\033[m\033[m");
        expectCursorPlace(c, t);
    }
    // The cursor alone would not show where the text went, so here the cells are checked too: c
    // lands in column 4, two past the end of ab.
    TestTerminal t(10, 3);
    t.write(U"\033[3;1Hab\033[2Cc\033[m\033[m");
    EXPECT_EQ(t.screen(), "0 |··········|\n1 |··········|\n2 |ab··c·····|\ncursor 5,2\n");
}

TEST(EscapeParser, KeepsColonSubParametersWithTheirParameter) {
    // The three expected numbers are foreground, background and flags. Index 300 is 0x12C, of
    // which 0x2C is kept. After 38:2 an empty field stands for the colour space and is skipped,
    // while three bare values are taken as the colour itself.
    expectPens({
        {"RGB with an empty colour space", U"\033[38:2::255:0:0m", {0x06FF0000, 0, 0}},
        {"RGB without a colour space", U"\033[38:2:1:2:3m", {0x06010203, 0, 0}},
        {"a palette background", U"\033[48:5:196m", {0, 0x040000C4, 0}},
        {"a palette index is masked to 0..255", U"\033[38:5:300m", {0x0400002C, 0, 0}},
        {"a saturated index keeps its low byte",
         U"\033[38;5;99999999999999999999m",
         {0x040000FF, 0, 0}},
        {"4:3 is an underline", U"\033[4:3m", {0, 0, kFlagUnderline}},
        {"4:0 clears the underline", U"\033[4;1m\033[4:0m", {0, 0, kFlagBold}},
        {"sub-parameters end at ;", U"\033[38:2::9:8:7;1m", {0x06090807, 0, kFlagBold}},
        {"other codes ignore their sub-parameters", U"\033[1:2m", {0, 0, kFlagBold}},
        {"38:2 with too few components sets nothing", U"\033[38:2:1:2m", {0, 0, 0}},
    });
}

// Joins count copies of the piece; a count of zero gives an empty string.
std::u32string repeated(std::u32string_view piece, int count) {
    std::u32string out;
    for (int i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}

TEST(EscapeParser, DropsACsiSequenceWithTooManyFields) {
    TestTerminal fits(10, 2);
    // 31 zeros and the final 1 make 32 fields, the most that is accepted, so bold is set.
    fits.write(U"\033[" + repeated(U"0;", 31) + U"1mx");
    EXPECT_EQ(fits.terminal.pen().flags, kFlagBold);

    TestTerminal tooMany(10, 2);
    // One field more and the whole sequence is dropped, including the bold at its end. It is still
    // read up to its m, so only x is printed.
    tooMany.write(U"\033[" + repeated(U"0;", 32) + U"1mx");
    EXPECT_EQ(tooMany.terminal.pen().flags, 0u);
    EXPECT_EQ(tooMany.screen(), "0 |x·········|\n1 |··········|\ncursor 1,0\n");

    TestTerminal subFields(10, 2);
    // Sub-parameters count towards the limit. Each colour has six fields, the empty one included,
    // so five of them and the three ones make 33, although there are only eight parameters.
    subFields.write(U"\033[" + repeated(U"38:2::1:2:3;", 5) + U"1;1;1mx");
    EXPECT_EQ(subFields.terminal.pen().flags, 0u);

    TestTerminal endless(10, 2);
    // 256 chunks of 2048 parameters pass half a million. The parser has to stay inside the dropped
    // sequence across all these writes and leave it at the m.
    const std::u32string chunk = repeated(U"1;", 2048);
    endless.write(U"\033[");
    for (int i = 0; i < 256; ++i) {
        endless.write(chunk);
    }
    endless.write(U"1mOK");
    EXPECT_EQ(endless.terminal.pen().flags, 0u);
    EXPECT_EQ(endless.screen(), "0 |OK········|\n1 |··········|\ncursor 2,0\n");
}

// The peak memory of this process, which Linux reports in KiB. It does not fall again when memory
// is freed, so only the growth between two readings says anything.
long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(EscapeParser, AnEndlessOscKeepsNothingAndTheTextAfterItShows) {
    TestTerminal t(10, 2);
    const long before = peakResidentKiB();
    // 4096 code points, sent 64 times 256 times, come to 67108864. Stored at four bytes each they
    // would take 256 MiB, far above the 8 MiB of growth allowed below.
    const std::u32string chunk(4096, U'x');
    t.write(U"ab\033]0;");
    for (int i = 0; i < 64 * 256; ++i) {  // 64 MiB of title
        t.write(chunk);
    }
    // Only the BEL ends the string, so OK has to follow directly after ab.
    t.write(
        U"\x07"
        U"OK");
    EXPECT_EQ(t.screen(), "0 |abOK······|\n1 |··········|\ncursor 4,0\n");
    // Because the peak is measured, a buffer that grew during the title and was then released
    // would fail as well.
    EXPECT_LT(peakResidentKiB() - before, 8 * 1024);
}

}  // namespace
}  // namespace vantle

/*
 * Checks the Buffer operations behind terminal output: writing with wrapping, line feeds, region
 * scrolls, cursor moves, save and restore, and clearing, together with Charset and TabStops. The
 * tests drive a TestScreen, whose terminal object holds the pen and the modes that the buffer
 * follows, so these are set before the call they should affect. Results are mostly read from a
 * dump, where negative rows are scrollback and ⏎ marks a row wrapped from the one before. Extreme
 * arguments such as INT_MIN and INT_MAX appear where clamping must also avoid overflow.
 */
#include "vantle/buffer.h"

#include "support/test_screen.h"
#include "vantle/tab_stops.h"

#include <gtest/gtest.h>

#include <climits>

namespace vantle {
namespace {

using test_support::TestScreen;

TEST(Buffer, WritingFillsRowsAndWrapsPastTheEdge) {
    struct WriteCase {
        const char* name;
        std::u32string text;
        bool autoWrap;
        std::string screen;
    };
    // Cursor column 5 is one past the last column: the row is full and the wrap waits for the next
    // character. A wide character needs two free columns, so after abcd it leaves column 4 blank
    // and wraps whole. Without auto-wrap it goes to columns 3 and 4 instead, replacing d, and the
    // cursor stays at 3. U+200B is not a control character; it takes no column and stays with the
    // a before it.
    const WriteCase cases[] = {
        {"a full row waits at the edge", U"abcde", true,
         "0 |abcde|\n1 |·····|\n2 |·····|\ncursor 5,0\n"},
        {"the next character wraps", U"abcdef", true,
         "0 |abcde|\n1 |f····| ⏎\n2 |·····|\ncursor 1,1\n"},
        {"without auto-wrap each character past the edge replaces the last column", U"abcdef",
         false, "0 |abcdf|\n1 |·····|\n2 |·····|\ncursor 4,0\n"},
        {"without auto-wrap a wide character takes the last two columns", U"abcd中", false,
         "0 |abc中|\n1 |·····|\n2 |·····|\ncursor 3,0\n"},
        {"a wide character that does not fit wraps whole", U"abcd中", true,
         "0 |abcd·|\n1 |中···| ⏎\n2 |·····|\ncursor 2,1\n"},
        {"a wide character fits the last two columns", U"abc中", true,
         "0 |abc中|\n1 |·····|\n2 |·····|\ncursor 5,0\n"},
        {"a combining mark rides on its character", U"e\u0301x", true,
         "0 |e\u0301x···|\n1 |·····|\n2 |·····|\ncursor 2,0\n"},
        {"a mark after a wide character rides on it", U"中\u0308a\uFE0F", true,
         "0 |中\u0308a\uFE0F··|\n1 |·····|\n2 |·····|\ncursor 3,0\n"},
        {"a mark at the edge rides on the last column", U"abcde\u0301", true,
         "0 |abcde\u0301|\n1 |·····|\n2 |·····|\ncursor 5,0\n"},
        {"a mark with no character before it is dropped", U"\u0301a", true,
         "0 |a····|\n1 |·····|\n2 |·····|\ncursor 1,0\n"},
        {"control characters leave no trace", U"a\x01\x18\x7f\u0085\u009b\u200Bb", true,
         "0 |a\u200Bb···|\n1 |·····|\n2 |·····|\ncursor 2,0\n"},
        {"wrapping on the last row scrolls", U"abcdefghijklmn中", true,
         "0 |fghij| ⏎\n1 |klmn·| ⏎\n2 |中···| ⏎\ncursor 2,2\n"},
    };
    for (const auto& c : cases) {
        TestScreen screen(5, 3);
        screen.terminal.autoWrapMode = c.autoWrap;
        screen.write(c.text);
        EXPECT_EQ(screen.dump(), c.screen) << c.name;
    }
}

TEST(Buffer, WritingKeepsTheStoredColumnAndTheReportedOneApart) {
    TestScreen screen(80, 24);
    screen.write(std::u32string(80, U'x'));
    // The stored column may be 80, the pending wrap, while cursorX reports the last real column,
    // 79. cursorGoForward can enter the pending column but not pass it.
    EXPECT_EQ(screen.buffer.cursorColumn(), 80);
    EXPECT_EQ(screen.buffer.cursorX(), 79);
    screen.buffer.setCursorX(79);
    screen.buffer.cursorGoForward();
    EXPECT_EQ(screen.buffer.cursorColumn(), 80);
    screen.buffer.cursorGoForward();
    EXPECT_EQ(screen.buffer.cursorColumn(), 80);
}

TEST(Buffer, WritingOverHalfAWideCharacterBlanksTheOtherHalf) {
    struct OverwriteCase {
        std::u32string before;
        int column;
        std::string row;
    };
    // Half a wide character must not stay behind. In 中 alone, x at column 1 hits the right half,
    // so column 0 turns blank. In 中中, x at column 0 blanks column 1 and leaves the second
    // character whole.
    const OverwriteCase cases[] = {
        {U"中", 1, "0 |·x···|\ncursor 2,0\n"},
        {U"中中", 0, "0 |x·中·|\ncursor 1,0\n"},
        {U"a中", 1, "0 |ax···|\ncursor 2,0\n"},
    };
    for (const auto& c : cases) {
        TestScreen screen(5, 1);
        screen.write(c.before);
        screen.buffer.setCursorX(c.column);
        screen.write(U"x");
        EXPECT_EQ(screen.dump(), c.row) << c.column;
    }
}

TEST(Buffer, PenWordsGoIntoEveryWrittenCellIncludingTheWideHalf) {
    TestScreen screen(4, 1);
    screen.terminal.pen.setForegroundColorRgb(1, 2, 3);
    screen.terminal.pen.setUnderline();
    screen.write(U"中");
    // The reset between the two writes shows that cells keep the style they were written with. The
    // dump's second row marks both columns of 中 with the same style letter.
    screen.terminal.pen.reset();
    screen.write(U"a");
    EXPECT_EQ(screen.dump({.attributes = true}),
              "0 |中a·|\n"
              "  |aa  |\n"
              "cursor 3,0\n"
              "a: fg=rgb:#010203 underline\n");
}

// Rows a, b, c, d on a 3 x 4 screen, the cursor on row `cursorRow`, then one line feed.
TEST(Buffer, LineFeedMovesDownOrScrollsTheRegion) {
    struct FeedCase {
        const char* name;
        bool alternate;
        int top;
        int bottom;
        int cursorRow;
        std::string screen;
    };
    // The top margin decides where the row that leaves goes: from row 0 of the main screen it
    // enters the scrollback, even when a row below the region stays put; from row 1 it is lost.
    // The cursor's row decides whether anything scrolls: on the bottom margin the region moves,
    // while on the last screen row below the region neither text nor cursor moves.
    const FeedCase cases[] = {
        {"the last row of the main screen scrolls into the scrollback", false, 0, 3, 3,
         "-1 |a··|\n 0 |b··|\n 1 |c··|\n 2 |d··|\n 3 |···|\ncursor 1,3\n"},
        {"a region below the top scrolls alone", false, 1, 2, 2,
         "0 |a··|\n1 |c··|\n2 |···|\n3 |d··|\ncursor 1,2\n"},
        {"a region from the top pushes the top row into the scrollback", false, 0, 2, 2,
         "-1 |a··|\n 0 |b··|\n 1 |c··|\n 2 |···|\n 3 |d··|\ncursor 1,2\n"},
        {"below the region on the last row nothing moves", false, 1, 2, 3,
         "0 |a··|\n1 |b··|\n2 |c··|\n3 |d··|\ncursor 1,3\n"},
        {"the alternate screen scrolls without scrollback", true, 0, 3, 3,
         "0 |b··|\n1 |c··|\n2 |d··|\n3 |···|\ncursor 1,3\n"},
        {"below the region on the last row the alternate screen keeps still too", true, 0, 2, 3,
         "0 |a··|\n1 |b··|\n2 |c··|\n3 |d··|\ncursor 1,3\n"},
        {"above the region the cursor moves down", false, 1, 2, 0,
         "0 |a··|\n1 |b··|\n2 |c··|\n3 |d··|\ncursor 1,1\n"},
    };
    for (const auto& c : cases) {
        TestScreen screen(3, 4, 1000, c.alternate);
        screen.write(U"a\r\nb\r\nc\r\nd");
        screen.buffer.setVerticalMargins(c.top, c.bottom);
        screen.buffer.setCursorY(c.cursorRow);
        screen.buffer.lineFeed();
        EXPECT_EQ(screen.dump({.scrollback = true}), c.screen) << c.name;
    }
}

TEST(Buffer, LineFeedModeAlsoReturnsToTheFirstColumn) {
    TestScreen screen(3, 2);
    screen.write(U"ab");
    // Two letters leave the cursor at column 2, and a plain line feed changes only the row.
    screen.buffer.lineFeed();
    EXPECT_EQ(screen.buffer.cursorColumn(), 2);
    screen.terminal.lineFeedMode = true;
    screen.buffer.lineFeed();
    EXPECT_EQ(screen.buffer.cursorColumn(), 0);
}

TEST(Buffer, ScrollbackStopsAtMaxLinesAndDropsTheOldestLine) {
    TestScreen screen(10, 24, 1000);
    auto onFirst = screen.buffer.createAnchor(0, 0);
    // The buffer starts with 24 lines. The first 23 feeds only move the cursor down, and the other
    // 976 add a line each, so the height reaches 24 + 976 = 1000 with nothing dropped yet.
    for (int line = 0; line < 999; ++line) {
        screen.buffer.lineFeed();
    }
    EXPECT_EQ(screen.buffer.height(), 1000);
    EXPECT_TRUE(onFirst->attached());
    auto onSecond = screen.buffer.createAnchor(0, 1);
    // One feed past the limit drops the oldest line and cuts its anchor loose. The remaining lines
    // move down one index, so the second anchor's y goes from 1 to 0. The scrollback is 1000 - 24
    // = 976 lines.
    screen.buffer.lineFeed();
    EXPECT_EQ(screen.buffer.height(), 1000);
    EXPECT_EQ(screen.buffer.scrollBack(), 976);
    EXPECT_FALSE(onFirst->attached());
    EXPECT_EQ(onSecond->y(), 0);
}

TEST(Buffer, ReverseIndexAtTheRegionTopScrollsTheRegionDown) {
    struct ReverseCase {
        int cursorRow;
        std::string screen;
    };
    // With margins 1 and 2, only the cursor on row 1 causes a scroll: a blank row comes in there,
    // b moves to row 2 and c drops out. From row 2 the cursor just goes up one, and on row 0,
    // above the region, it stays.
    const ReverseCase cases[] = {
        {1, "0 |a··|\n1 |···|\n2 |b··|\n3 |d··|\ncursor 1,1\n"},
        {2, "0 |a··|\n1 |b··|\n2 |c··|\n3 |d··|\ncursor 1,1\n"},
        {0, "0 |a··|\n1 |b··|\n2 |c··|\n3 |d··|\ncursor 1,0\n"},
    };
    for (const auto& c : cases) {
        TestScreen screen(3, 4);
        screen.write(U"a\r\nb\r\nc\r\nd");
        screen.buffer.setVerticalMargins(1, 2);
        screen.buffer.setCursorY(c.cursorRow);
        screen.buffer.reverseIndex();
        EXPECT_EQ(screen.dump(), c.screen) << c.cursorRow;
    }
}

TEST(Buffer, RegionScrollsMoveLinesAndDropThoseThatLeave) {
    struct ScrollCase {
        bool up;
        int count;
        std::string screen;
    };
    // The region is rows 1 to 3. A count of three or more blanks it, up to INT_MAX, and a count of
    // zero or less does nothing, down to INT_MIN, which has no positive counterpart in int.
    const ScrollCase cases[] = {
        {true, 1, "0 |a··|\n1 |c··|\n2 |d··|\n3 |···|\n4 |e··|\n"},
        {false, 1, "0 |a··|\n1 |···|\n2 |b··|\n3 |c··|\n4 |e··|\n"},
        {true, 3, "0 |a··|\n1 |···|\n2 |···|\n3 |···|\n4 |e··|\n"},
        {false, INT_MAX, "0 |a··|\n1 |···|\n2 |···|\n3 |···|\n4 |e··|\n"},
        {true, 0, "0 |a··|\n1 |b··|\n2 |c··|\n3 |d··|\n4 |e··|\n"},
        {false, INT_MIN, "0 |a··|\n1 |b··|\n2 |c··|\n3 |d··|\n4 |e··|\n"},
    };
    for (const auto& c : cases) {
        TestScreen screen(3, 5);
        screen.write(U"a\r\nb\r\nc\r\nd\r\ne");
        screen.buffer.setVerticalMargins(1, 3);
        c.up ? screen.buffer.scrollUp(c.count) : screen.buffer.scrollDown(c.count);
        EXPECT_EQ(screen.dump(), c.screen + "cursor 1,4\n") << c.up << " " << c.count;
        // The region starts below row 0, so rows that leave it do not reach the scrollback and the
        // height does not grow.
        EXPECT_EQ(screen.buffer.height(), 5);
    }

    TestScreen screen(3, 5);
    screen.write(U"a\r\nb\r\nc\r\nd\r\ne");
    // Anchors belong to lines, not to screen rows. The scroll drops b and frees its anchor,
    // carries the anchor on c from row 2 to row 1 at the same column, and leaves the one on e,
    // outside the region, alone.
    auto onB = screen.buffer.createAnchor(0, 1);
    auto onC = screen.buffer.createAnchor(1, 2);
    auto onE = screen.buffer.createAnchor(0, 4);
    screen.buffer.setVerticalMargins(1, 3);
    screen.buffer.scrollUp(1);
    EXPECT_FALSE(onB->attached());
    EXPECT_EQ(onC->offset(), (CellOffset{1, 1}));
    EXPECT_EQ(onE->offset(), (CellOffset{0, 4}));
}

TEST(Buffer, MarginsAndCursorPositionsAreClampedToTheScreen) {
    struct MarginCase {
        int top;
        int bottom;
        int marginTop;
        int marginBottom;
    };
    // Both margins are held within rows 0 to 23, and a top past the bottom is pulled up to it: 10
    // and 5 give 5 and 5, 23 and 0 give 0 and 0.
    const MarginCase margins[] = {
        {10, 5, 5, 5}, {-3, 99, 0, 23}, {INT_MIN, INT_MAX, 0, 23}, {4, 4, 4, 4}, {23, 0, 0, 0},
    };
    for (const auto& c : margins) {
        TestScreen screen(80, 24);
        screen.buffer.setCursor(3, 7);
        screen.buffer.setVerticalMargins(c.top, c.bottom);
        EXPECT_EQ(screen.buffer.marginTop(), c.marginTop) << c.top << " " << c.bottom;
        EXPECT_EQ(screen.buffer.marginBottom(), c.marginBottom) << c.top << " " << c.bottom;
        EXPECT_EQ(screen.buffer.cursorY(), 7) << "margins do not move the cursor";
    }

    struct CursorCase {
        bool originMode;
        int x;
        int y;
        int column;
        int row;
    };
    // With origin mode on, y counts from the top margin: 0 gives row 5, and 99 stops at the bottom
    // margin, 20, instead of 23. The lower bound is the first screen row, so -9 + 5 = -4 gives row
    // 0. With INT_MAX, adding the margin must not overflow.
    const CursorCase cursors[] = {
        {true, 0, 0, 0, 5},
        {true, 0, 99, 0, 20},
        {false, 0, 99, 0, 23},
        {true, -9, -9, 0, 0},
        {false, 200, 3, 79, 3},
        {true, INT_MAX, INT_MAX, 79, 20},
        {false, INT_MIN, INT_MIN, 0, 0},
    };
    for (const auto& c : cursors) {
        TestScreen screen(80, 24);
        screen.terminal.originMode = c.originMode;
        screen.buffer.setVerticalMargins(5, 20);
        screen.buffer.setCursor(c.x, c.y);
        EXPECT_EQ(screen.buffer.cursorColumn(), c.column) << c.originMode << " " << c.x;
        EXPECT_EQ(screen.buffer.cursorY(), c.row) << c.originMode << " " << c.y;
    }
}

TEST(Buffer, RelativeMovesClampWithoutOverflow) {
    TestScreen screen(80, 24);
    screen.buffer.setCursor(5, 5);
    // A plain 5 + INT_MAX would overflow int, which is undefined behaviour, so the move has to be
    // bounded another way.
    screen.buffer.moveCursorX(INT_MAX);
    screen.buffer.moveCursorY(INT_MAX);
    EXPECT_EQ(screen.buffer.cursorColumn(), 79);
    EXPECT_EQ(screen.buffer.cursorY(), 23);
    screen.buffer.moveCursorX(INT_MIN);
    screen.buffer.moveCursorY(INT_MIN);
    EXPECT_EQ(screen.buffer.cursorColumn(), 0);
    EXPECT_EQ(screen.buffer.cursorY(), 0);
    screen.buffer.setCursorX(INT_MAX);
    screen.buffer.setCursorY(INT_MIN);
    EXPECT_EQ(screen.buffer.cursorColumn(), 79);
    EXPECT_EQ(screen.buffer.cursorY(), 0);
}

TEST(Buffer, SaveAndRestoreCursorCoverPositionPenAndCharsets) {
    TestScreen screen(80, 24);
    screen.buffer.setCursor(70, 20);
    screen.terminal.pen.setBold();
    screen.buffer.saveCursor();
    screen.buffer.setCursor(1, 1);
    screen.terminal.pen.reset();
    // This comes after the save, so the restore has to undo it; otherwise q would come out as a
    // line-drawing character below.
    screen.buffer.charset().designate(0, U'0');
    screen.buffer.restoreCursor();
    EXPECT_EQ(screen.buffer.cursorColumn(), 70);
    EXPECT_EQ(screen.buffer.cursorY(), 20);
    EXPECT_EQ(screen.terminal.pen.flags, kFlagBold);
    EXPECT_EQ(screen.buffer.charset().translate(U'q'), U'q') << "G0 is ASCII again";

    // A saved state can be restored more than once, and it is fitted to the current screen: column
    // 70 becomes 40, one past the last column, and row 20 becomes 9.
    screen.resize(40, 10);
    screen.buffer.restoreCursor();
    EXPECT_EQ(screen.buffer.cursorColumn(), 40) << "limited to the pending-wrap column";
    EXPECT_EQ(screen.buffer.cursorY(), 9);
}

TEST(Charset, TranslatesThroughTheActiveDesignatedSet) {
    struct TranslateCase {
        std::u32string designations;  // G0 then G1 designator, 0 for none
        int active;
        char32_t in;
        char32_t out;
    };
    // The inner braces make a string of two characters, so designations[1] can be read even when
    // it is 0. The 0 set changes _ and ~ but leaves ^, the code just before _, and U+2500 as they
    // are. Designators A and B both leave q unchanged, and use(7) still translates through G0.
    const TranslateCase cases[] = {
        {{U'0', 0}, 0, U'q', U'\u2500'},      {{U'0', 0}, 0, U'_', U'\u00A0'},
        {{U'0', 0}, 0, U'`', U'\u25C6'},      {{U'0', 0}, 0, U'x', U'\u2502'},
        {{U'0', 0}, 0, U'~', U'\u00B7'},      {{U'0', 0}, 0, U'^', U'^'},
        {{U'0', 0}, 0, U'\u2500', U'\u2500'}, {{U'0', 0}, 1, U'q', U'q'},
        {{0, U'0'}, 1, U'j', U'\u2518'},      {{U'0', U'B'}, 1, U'q', U'q'},
        {{U'0', U'A'}, 1, U'q', U'q'},        {{U'0', 0}, 7, U'q', U'\u2500'},
    };
    for (const auto& c : cases) {
        Charset charset;
        for (int set = 0; set < 2; ++set) {
            charset.designate(set, c.designations[set]);
        }
        charset.use(c.active);
        EXPECT_EQ(charset.translate(c.in), c.out) << static_cast<uint32_t>(c.in);
    }
}

TEST(Charset, RestoreGivesBackWhatWasSavedEvenAfterLaterDesignations) {
    Charset charset;
    charset.designate(1, U'0');
    charset.use(1);
    charset.save();
    charset.designate(1, U'B');
    charset.use(0);
    charset.restore();
    EXPECT_EQ(charset.active(), 1);
    EXPECT_EQ(charset.translate(U'q'), U'\u2500');
    // A change to the live set after a restore must not reach the saved one, so a second restore
    // gives the same result.
    charset.designate(1, U'B');
    charset.restore();
    EXPECT_EQ(charset.translate(U'q'), U'\u2500');

    TestScreen screen(10, 2);
    screen.buffer.charset().designate(0, U'0');
    screen.write(U"lqk");
    EXPECT_EQ(screen.dump(), "0 |┌─┐·······|\n1 |··········|\ncursor 3,0\n");
}

TEST(TabStops, StopEveryEightColumnsBelow1024) {
    TabStops stops;
    // nextStop searches strictly to the right of the column, and the stop must lie below the
    // width: 71 gives 72, but from 72 the next one would be 80, which is outside. 1016 is the last
    // default stop, and setStop(1030) has no effect.
    EXPECT_EQ(stops.nextStop(0, 80), 8);
    EXPECT_EQ(stops.nextStop(-5, 80), 0);
    EXPECT_EQ(stops.nextStop(71, 80), 72);
    EXPECT_EQ(stops.nextStop(72, 80), std::nullopt);
    EXPECT_EQ(stops.nextStop(1016, 2000), std::nullopt);
    EXPECT_EQ(stops.nextStop(INT_MAX, INT_MAX), std::nullopt);
    EXPECT_TRUE(stops.hasStop(1016));
    stops.setStop(1030);
    EXPECT_FALSE(stops.hasStop(1030));
    // With 3 added and 8 cleared, the search from 0 finds 3, and the search from 3 passes over 8
    // to 16.
    stops.setStop(3);
    stops.clearStop(8);
    EXPECT_EQ(stops.nextStop(0, 80), 3);
    EXPECT_EQ(stops.nextStop(3, 80), 16);
    stops.clearAll();
    EXPECT_EQ(stops.nextStop(-1, 2000), std::nullopt);
}

TEST(Buffer, ClearAndClearScrollbackDropLines) {
    TestScreen screen(3, 2);
    screen.write(U"a\r\nb\r\nc\r\nd");
    screen.buffer.setVerticalMargins(1, 1);
    ASSERT_EQ(screen.buffer.scrollBack(), 2);
    screen.buffer.clearScrollback();
    EXPECT_EQ(screen.dump({.scrollback = true}), "0 |c··|\n1 |d··|\ncursor 1,1\n");
    // A second call finds no scrollback and must leave the two screen rows in place.
    screen.buffer.clearScrollback();
    EXPECT_EQ(screen.buffer.height(), 2);
    // The rows are blanked, but the cursor position and the margins stay as they were.
    screen.buffer.clear();
    EXPECT_EQ(screen.dump({.scrollback = true}), "0 |···|\n1 |···|\ncursor 1,1\n");
    EXPECT_EQ(screen.buffer.marginTop(), 1);
}

// Trailing blank cells are left out, so an empty line prints as ||. With ten lines the indexes
// have one digit but are padded to two.
TEST(Buffer, TextFormListsEveryLineWithAPaddedIndex) {
    TestScreen screen(2, 10);
    screen.write(U"abc");
    std::string expected = " 0: |ab|\n 1: |c| (⏎)\n";
    for (int line = 2; line < 10; ++line) {
        expected += ' ';
        expected += std::to_string(line);
        expected += ": ||\n";
    }
    EXPECT_EQ(screen.buffer.toString(), expected);
}

}  // namespace
}  // namespace vantle

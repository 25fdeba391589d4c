/*
 * Checks what a resize does to rows, text, cursor and anchors. A TestScreen gets text, often a
 * cursor position, then a new size, and its dump is compared. In a dump, rows with negative
 * numbers are scrollback, ⏎ marks a row that continues the one before, and the last line gives the
 * cursor's column and row. The main buffer joins and splits such groups of rows when the width
 * changes; the alternate buffer only cuts them.
 */
#include "vantle/buffer.h"

#include "support/test_screen.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test_support::DumpOptions;
using test_support::TestScreen;

constexpr DumpOptions kWithScrollback{.scrollback = true};

// A shrink first drops rows below the cursor, then moves rows from the top into the scrollback.
// Going from 3 rows to 1 takes two away: with the cursor on row 0 both come off the bottom, on row
// 2 both go up, and on row 1 there is one of each.
TEST(BufferResize, HeightChangesMoveRowsBetweenScreenAndScrollback) {
    struct HeightCase {
        const char* name;
        int cursorRow;
        int newHeight;
        std::string screen;
    };
    // Rows a..f written on a 3-row screen: a, b and c are scrollback.
    const HeightCase cases[] = {
        {"growing shows the scrollback and then adds rows", 2, 9,
         "0 |a··|\n1 |b··|\n2 |c··|\n3 |d··|\n4 |e··|\n5 |f··|\n6 |···|\n7 |···|\n8 |···|\n"
         "cursor 1,5\n"},
        {"shrinking with the cursor low moves the top into the scrollback", 2, 1,
         "-5 |a··|\n-4 |b··|\n-3 |c··|\n-2 |d··|\n-1 |e··|\n 0 |f··|\ncursor 1,0\n"},
        {"shrinking with the cursor high drops the bottom rows", 0, 1,
         "-3 |a··|\n-2 |b··|\n-1 |c··|\n 0 |d··|\ncursor 1,0\n"},
        {"shrinking from the middle does both", 1, 1,
         "-4 |a··|\n-3 |b··|\n-2 |c··|\n-1 |d··|\n 0 |e··|\ncursor 1,0\n"},
    };
    for (const auto& c : cases) {
        TestScreen screen(3, 3);
        screen.write(U"a\r\nb\r\nc\r\nd\r\ne\r\nf");
        screen.buffer.setCursorY(c.cursorRow);
        screen.resize(3, c.newHeight);
        EXPECT_EQ(screen.dump(kWithScrollback), c.screen) << c.name;
    }
}

TEST(BufferResize, MainBufferRewrapsSoftWrappedLinesToTheNewWidth) {
    struct WidthCase {
        const char* name;
        int oldWidth;
        std::u32string text;
        int newWidth;
        std::string screen;
    };
    // A split must not cut a wide character in half. For ab中cd中ef at width 3, ab leaves one free
    // column, so the row ends in a blank and 中 starts the next one; 中c and d中 then fill three
    // columns exactly.
    const WidthCase cases[] = {
        {"a long line splits", 10, U"abcdefg", 5, "-1 |abcde|\n 0 |fg···| ⏎\n 1 |·····|\n"},
        {"and joins again", 5, U"abcdefg", 10, "0 |abcdefg···|\n1 |··········|\n"},
        {"two full lines join into one unmarked line", 5, U"abcdefghij", 10,
         "0 |abcdefghij|\n1 |··········|\n"},
        {"a wide character across the new edge moves whole", 10, U"abcd中xy", 5,
         "-1 |abcd·|\n 0 |中xy·| ⏎\n 1 |·····|\n"},
        {"a wide character never ends a line cut", 8, U"ab中cd中ef", 3,
         "-2 |ab·|\n-1 |中c| ⏎\n 0 |d中| ⏎\n 1 |ef·| ⏎\n"},
        {"separate lines stay separate", 6, U"abcd\r\nef", 3, "-1 |abc|\n 0 |d··| ⏎\n 1 |ef·|\n"},
    };
    for (const auto& c : cases) {
        TestScreen screen(c.oldWidth, 2);
        screen.write(c.text);
        screen.buffer.setCursor(0, 0);
        screen.resize(c.newWidth, 2);
        EXPECT_EQ(screen.dump(kWithScrollback), c.screen + "cursor 0,0\n") << c.name;
    }
}

TEST(BufferResize, AnchorsFollowTheirCharactersThroughARewrap) {
    struct AnchorCase {
        int length;
        int x;
        int y;
        CellOffset after;
    };
    // A line of `length` letters on 80 columns (a second row holds what is past 80), then
    // the width drops to 40; y counts from the line's first row.
    const AnchorCase cases[] = {
        {60, 50, 0, {10, 1}},  {100, 80, 0, {40, 1}}, {100, 5, 1, {5, 2}},
        {100, 30, 0, {30, 0}}, {100, 79, 0, {39, 1}},
    };
    for (const auto& c : cases) {
        TestScreen screen(80, 3);
        screen.write(std::u32string(c.length, U'x'));
        screen.buffer.setCursor(0, 0);
        // Column 80 is the position after the last cell of an 80-column row. It becomes column 40
        // of row 1, the end of the second piece, not column 0 of row 2. Column 5 of the second row
        // is position 80 + 5 = 85 of the group, which is 2 * 40 + 5, so row 2, column 5.
        auto anchor = screen.buffer.createAnchor(c.x, c.y);
        screen.resize(40, 3);
        ASSERT_TRUE(anchor->attached()) << c.length << " " << c.x;
        // The result's first line is where the scrollback starts.
        EXPECT_EQ(anchor->offset(), c.after) << c.length << " " << c.x;
    }
}

TEST(BufferResize, TrailingBlanksAreNotCarriedIntoTheJoinedLine) {
    TestScreen screen(4, 2);
    screen.write(U"abcdefgh");
    screen.buffer.setCursor(2, 0);
    // The first row is now ab··. Only its first two columns go into the join, so efgh follows at
    // column 2.
    screen.buffer.eraseChars(2);
    screen.resize(8, 2);
    EXPECT_EQ(screen.dump(kWithScrollback), "0 |abefgh··|\n1 |········|\ncursor 2,0\n");
}

// The first line of a narrowed group keeps its cut-off cells in its store; they must not
// come back when the width grows again.
TEST(BufferResize, NarrowingThenErasingThenWideningBringsNoTextBack) {
    TestScreen screen(10, 2);
    screen.write(U"abcdefghij");
    screen.resize(5, 2);
    ASSERT_EQ(screen.dump(kWithScrollback), "-1 |abcde|\n 0 |fghij| ⏎\n 1 |·····|\ncursor 4,0\n");
    // abcde is in the scrollback by now, so the erase takes only fghij. The widened row must then
    // show blanks in columns 5 to 9.
    screen.buffer.eraseDisplay();
    screen.resize(10, 2);
    EXPECT_EQ(screen.dump(kWithScrollback),
              "-1 |abcde·····|\n 0 |··········|\n 1 |··········|\ncursor 4,0\n");
    screen.resize(3, 2);
    screen.resize(10, 2);
    EXPECT_EQ(screen.buffer.getText(), U"abcde\n\n");
}

TEST(BufferResize, AlternateBufferCutsLinesAndShowsTheirCellsAgain) {
    TestScreen screen(10, 2, 1000, true);
    screen.write(U"abcdefghijkl");
    // Columns 5 to 9 of the first row stay stored while hidden, and the ⏎ on kl does not lead to a
    // join.
    screen.resize(5, 2);
    EXPECT_EQ(screen.dump(kWithScrollback), "0 |abcde|\n1 |kl···| ⏎\ncursor 2,1\n");
    screen.resize(10, 2);
    EXPECT_EQ(screen.dump(kWithScrollback), "0 |abcdefghij|\n1 |kl········| ⏎\ncursor 2,1\n");
}

TEST(BufferResize, AnEmptyContinuationInsideAGroupKeepsTheOrder) {
    TestScreen screen(5, 3);
    screen.write(U"abcdefghijklm");
    screen.buffer.setCursor(0, 1);
    // Row 1 is blank now but still marked as a continuation, so it stays in the group and adds no
    // text: klm comes right after abcde. An anchor on it has no character to follow and lands on
    // column 5.
    screen.buffer.eraseChars(5);
    ASSERT_EQ(screen.dump(), "0 |abcde|\n1 |·····| ⏎\n2 |klm··| ⏎\ncursor 0,1\n");
    auto onEmpty = screen.buffer.createAnchor(2, 1);
    screen.resize(10, 3);
    EXPECT_EQ(screen.dump(kWithScrollback),
              "0 |abcdeklm··|\n1 |··········|\n2 |··········|\ncursor 5,0\n")
        << "the cursor, an anchor too, goes where the text of its group reached";
    EXPECT_EQ(onEmpty->offset(), (CellOffset{5, 0})) << "where the text of its group reached";
}

TEST(BufferResize, TheCursorKeepsItsRowAndColumn) {
    TestScreen screen(10, 12);
    for (int line = 0; line < 5; ++line) {
        screen.write(U"abcdefghijklmno\r\n");
    }
    screen.buffer.setCursor(7, 10);
    screen.resize(5, 12);
    EXPECT_EQ(screen.buffer.cursorColumn(), 4);
    EXPECT_EQ(screen.buffer.cursorY(), 10);
    EXPECT_EQ(screen.buffer.height(), 17);

    screen.resize(5, 6);
    screen.resize(5, 12);
    EXPECT_EQ(screen.buffer.lines()[0].toString(), "abcde") << "a height change does not rewrap";
}

TEST(BufferResize, HostSizedGridsAreBoundedByTheLimits) {
    // The third argument bounds the number of lines, so a huge height stops at 50. Sizes of zero
    // or less become 1.
    TestScreen screen(10, 4, 50);
    screen.resize(1 << 30, 1 << 30);
    EXPECT_EQ(screen.terminal.viewWidth, kMaxViewWidth);
    EXPECT_EQ(screen.terminal.viewHeight, 50);
    EXPECT_EQ(screen.buffer.height(), 50);
    screen.resize(-7, 0);
    EXPECT_EQ(screen.terminal.viewWidth, 1);
    EXPECT_EQ(screen.terminal.viewHeight, 1);
    screen.write(U"中a");
    screen.buffer.lines().forEach([](const BufferLine& line) { EXPECT_EQ(line.length(), 1); });
}

}  // namespace
}  // namespace vantle

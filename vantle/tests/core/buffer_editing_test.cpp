/*
 * Checks how the buffer erases, inserts and deletes characters and lines. Several tests run a
 * table of cases: a fresh screen is filled, the cursor and perhaps the margins are placed, one
 * operation runs, and the rows and cursor are compared with what is expected. The cases reach into
 * the pending-wrap column, halves of wide characters, the scroll region, anchors and extreme
 * counts. In the expected dumps a dot is a blank cell and the return arrow marks a row that
 * continues the one above.
 */
#include "vantle/buffer.h"

#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace vantle {
namespace {

using test_support::TestScreen;

// Four soft-wrapped rows of ten letters.
constexpr std::u32string_view kLetters = U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";

// The return arrows matter as much as the letters. Erasing a line, wholly or on either side of the
// cursor, also cuts the cursor row's tie to the row above, while erasing, deleting or inserting
// characters keeps it. Rows that the operation does not touch keep their own mark: erasing the
// display above from row 2 leaves row 3 marked.
TEST(BufferEditing, EraseInsertAndDeleteCharactersAndRows) {
    struct EditCase {
        const char* name;
        int x;
        int y;
        std::function<void(Buffer&)> edit;
        std::string screen;
    };
    const EditCase cases[] = {
        {"erase the row", 4, 1, [](Buffer& b) { b.eraseLine(); },
         "0 |abcdefghij|\n1 |··········|\n2 |uvwxyzABCD| ⏎\n3 |EFGHIJKLMN| ⏎\n"},
        {"erase through the cursor", 5, 1, [](Buffer& b) { b.eraseLineToCursor(); },
         "0 |abcdefghij|\n1 |······qrst|\n2 |uvwxyzABCD| ⏎\n3 |EFGHIJKLMN| ⏎\n"},
        {"erase from the cursor", 3, 1, [](Buffer& b) { b.eraseLineFromCursor(); },
         "0 |abcdefghij|\n1 |klm·······|\n2 |uvwxyzABCD| ⏎\n3 |EFGHIJKLMN| ⏎\n"},
        {"erase the display below", 3, 1, [](Buffer& b) { b.eraseDisplayFromCursor(); },
         "0 |abcdefghij|\n1 |klm·······|\n2 |··········|\n3 |··········|\n"},
        {"erase the display above", 3, 2, [](Buffer& b) { b.eraseDisplayToCursor(); },
         "0 |··········|\n1 |··········|\n2 |····yzABCD|\n3 |EFGHIJKLMN| ⏎\n"},
        {"erase the display", 3, 2, [](Buffer& b) { b.eraseDisplay(); },
         "0 |··········|\n1 |··········|\n2 |··········|\n3 |··········|\n"},
        {"erase characters stops at the row end", 7, 1, [](Buffer& b) { b.eraseChars(5); },
         "0 |abcdefghij|\n1 |klmnopq···| ⏎\n2 |uvwxyzABCD| ⏎\n3 |EFGHIJKLMN| ⏎\n"},
        {"erase characters with a huge count", 2, 1, [](Buffer& b) { b.eraseChars(INT_MAX); },
         "0 |abcdefghij|\n1 |kl········| ⏎\n2 |uvwxyzABCD| ⏎\n3 |EFGHIJKLMN| ⏎\n"},
        {"delete more characters than are left", 7, 1, [](Buffer& b) { b.deleteChars(100); },
         "0 |abcdefghij|\n1 |klmnopq···| ⏎\n2 |uvwxyzABCD| ⏎\n3 |EFGHIJKLMN| ⏎\n"},
        {"delete characters shifts the rest left", 3, 1, [](Buffer& b) { b.deleteChars(2); },
         "0 |abcdefghij|\n1 |klmpqrst··| ⏎\n2 |uvwxyzABCD| ⏎\n3 |EFGHIJKLMN| ⏎\n"},
        {"insert blanks shifts the rest right", 2, 1, [](Buffer& b) { b.insertBlankChars(3); },
         "0 |abcdefghij|\n1 |kl···mnopq| ⏎\n2 |uvwxyzABCD| ⏎\n3 |EFGHIJKLMN| ⏎\n"},
        {"negative counts change nothing", 2, 1,
         [](Buffer& b) {
             // The three calls run in a row on one screen, so the expected text holds only if each
             // of them does nothing.
             b.eraseChars(-4);
             b.insertBlankChars(INT_MIN);
             b.deleteChars(-1);
         },
         "0 |abcdefghij|\n1 |klmnopqrst| ⏎\n2 |uvwxyzABCD| ⏎\n3 |EFGHIJKLMN| ⏎\n"},
    };
    for (const auto& c : cases) {
        TestScreen screen(10, 4);
        // The forty letters fill the 10 x 4 screen exactly. The last one leaves a wrap pending and
        // does not scroll, so row 0 still starts with 'a'.
        screen.write(kLetters);
        screen.buffer.setCursor(c.x, c.y);
        c.edit(screen.buffer);
        // The starting position is appended to the expected text, so each case also checks that
        // the edit leaves the cursor where it was.
        EXPECT_EQ(screen.dump(),
                  c.screen + "cursor " + std::to_string(c.x) + "," + std::to_string(c.y) + "\n")
            << c.name;
    }
}

// An erased cell loses its character but takes the colours and flags the pen has at that moment,
// not those it was written with. The letters are written before the pen changes, so any style
// found afterwards must come from the erasing.
TEST(BufferEditing, ErasedCellsKeepThePensColoursAndFlags) {
    TestScreen screen(10, 2);
    screen.write(kLetters.substr(0, 20));
    screen.terminal.pen.setBackgroundColor256(4);
    screen.terminal.pen.foreground = kColorNamed | 1;
    screen.terminal.pen.setItalic();
    screen.buffer.setCursor(3, 0);
    screen.buffer.eraseLine();
    for (int column = 0; column < 10; ++column) {
        CellData cell;
        screen.buffer.lines()[0].getCellData(column, cell);
        // The last member, the content, is 0: an erased cell is empty and does not hold a space
        // character.
        EXPECT_EQ(cell, (CellData{0x02000001, 0x04000004, kFlagItalic, 0})) << column;
    }
    // Erasing one cell in the middle of a row shows that the style stays inside the count: only
    // column 8 carries it, and the neighbours r and t keep the default.
    screen.buffer.setCursor(8, 1);
    screen.buffer.eraseChars(1);
    EXPECT_EQ(screen.dump({.attributes = true}),
              "0 |··········|\n"
              "  |aaaaaaaaaa|\n"
              "1 |klmnopqr·t| ⏎\n"
              "  |        a |\n"
              "cursor 8,1\n"
              "a: fg=named:1 bg=palette:4 italic\n");
}

// At the pending-wrap column only a wide character in the last column is touched, except
// that erasing to the cursor takes the whole row.
TEST(BufferEditing, AtThePendingWrapColumnOnlyALastColumnWideCharacterGoes) {
    struct PendingCase {
        const char* name;
        std::function<void(Buffer&)> edit;
        std::string row;
    };
    // Each edit runs twice, on a row that ends in a wide character and on one that ends in a plain
    // letter. The row given here belongs to the first run.
    const PendingCase cases[] = {
        {"erase from the cursor", [](Buffer& b) { b.eraseLineFromCursor(); }, "|abc·|"},
        {"erase characters", [](Buffer& b) { b.eraseChars(3); }, "|abc·|"},
        {"insert blanks", [](Buffer& b) { b.insertBlankChars(3); }, "|abc·|"},
        {"delete characters", [](Buffer& b) { b.deleteChars(3); }, "|abc·|"},
        {"erase to the cursor", [](Buffer& b) { b.eraseLineToCursor(); }, "|····|"},
    };
    for (const auto& c : cases) {
        TestScreen screen(4, 1);
        screen.write(U"abc");
        // Only the line itself can put a wide character into the last column.
        screen.buffer.currentLine().setCell(3, CursorStyle{}, makeContent(U'中', 2));
        // Writing "abc" left the cursor on column 3; this step takes it to column 4, one past the
        // last cell, where a pending wrap holds it.
        screen.buffer.cursorGoForward();
        ASSERT_EQ(screen.buffer.cursorColumn(), 4);
        c.edit(screen.buffer);
        EXPECT_EQ(test_support::dumpLine(screen.buffer.currentLine()), c.row) << c.name;

        // Here the fourth letter itself brings the cursor to the pending-wrap column. With no wide
        // character at the edge, the row must stay "abcd", except when erasing to the cursor,
        // which empties it in both runs.
        TestScreen narrow(4, 1);
        narrow.write(U"abcd");
        c.edit(narrow.buffer);
        EXPECT_EQ(test_support::dumpLine(narrow.buffer.currentLine()),
                  c.row == "|····|" ? c.row : "|abcd|")
            << c.name;
    }
}

TEST(BufferEditing, EraseFromTheRightHalfOfAWideCharacterTakesItWhole) {
    TestScreen screen(6, 1);
    screen.write(U"a中b");
    // The wide character covers columns 1 and 2, so the cursor stands on its right half. Erasing
    // from there must clear column 1 as well, or half a character would remain; the cursor itself
    // stays on column 2.
    screen.buffer.setCursorX(2);
    screen.buffer.eraseLineFromCursor();
    EXPECT_EQ(screen.dump(), "0 |a·····|\ncursor 2,0\n");
}

// Rows a..h of an 8-row screen, the region on rows 2..6.
TEST(BufferEditing, InsertAndDeleteLinesWorkInsideTheRegion) {
    // Lines pushed past the bottom margin are lost and row h never moves. Inserting two at row 4
    // sends e to row 6 and drops f and g, giving "abcd  eh". Deleting three at row 5 can remove
    // only f and g, giving "abcde  h".
    struct LinesCase {
        const char* name;
        int cursorRow;
        std::function<void(Buffer&)> edit;
        std::string rows;
        int column;
    };
    const LinesCase cases[] = {
        {"insert two", 4, [](Buffer& b) { b.insertLines(2); }, "abcd  eh", 0},
        {"insert outside the region", 1, [](Buffer& b) { b.insertLines(1); }, "abcdefgh", 1},
        {"insert on the bottom row", 6, [](Buffer& b) { b.insertLines(1); }, "abcdef h", 0},
        {"insert a huge count", 2, [](Buffer& b) { b.insertLines(INT_MAX); }, "ab     h", 0},
        {"delete is cut at the bottom margin", 5, [](Buffer& b) { b.deleteLines(3); }, "abcde  h",
         0},
        {"delete one", 2, [](Buffer& b) { b.deleteLines(1); }, "abdefg h", 0},
        {"delete below the region", 7, [](Buffer& b) { b.deleteLines(1); }, "abcdefgh", 1},
        {"counts of zero still home the column", 3, [](Buffer& b) { b.deleteLines(0); }, "abcdefgh",
         0},
    };
    for (const auto& c : cases) {
        TestScreen screen(3, 8);
        screen.write(U"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh");
        screen.buffer.setVerticalMargins(2, 6);
        // Starting on column 1 makes the column tell whether the operation took effect: inside the
        // region it goes to 0, even for a count of zero, and outside it stays at 1.
        screen.buffer.setCursor(1, c.cursorRow);
        c.edit(screen.buffer);
        std::string rows;
        for (int row = 0; row < 8; ++row) {
            const std::string text = screen.buffer.lines()[row].toString();
            // An empty row counts as one space, so that each position in the string is a row
            // number.
            rows += text.empty() ? " " : text;
        }
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(screen.buffer.cursorColumn(), c.column) << c.name;
        EXPECT_EQ(screen.buffer.cursorY(), c.cursorRow) << c.name;
        EXPECT_EQ(screen.buffer.height(), 8) << c.name;
    }
}

TEST(BufferEditing, InsertLinesMovesAnchorsDownAndDropsThoseThatLeave) {
    TestScreen screen(3, 8);
    screen.write(U"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh");
    // One anchor for each outcome: row 5 has room to move down, row 6 is the bottom margin and its
    // line is pushed out, and row 7 lies below the region.
    auto onRow5 = screen.buffer.createAnchor(0, 5);
    auto onRow6 = screen.buffer.createAnchor(0, 6);
    auto onRow7 = screen.buffer.createAnchor(0, 7);
    screen.buffer.setVerticalMargins(2, 6);
    screen.buffer.setCursor(0, 3);
    screen.buffer.insertLines(1);
    EXPECT_EQ(onRow5->y(), 6);
    // The anchor object outlives its line and reports that it is detached.
    EXPECT_FALSE(onRow6->attached());
    EXPECT_EQ(onRow7->y(), 7);
}

// Whatever counts and positions a host sends, the buffer keeps its size and its lines
// their width and store.
TEST(BufferEditing, HostCountsNeverGrowTheBuffer) {
    const int counts[] = {INT_MIN, -1, 0, 1, 7, INT_MAX};
    // The counts also serve as positions. With n / 2 as the bottom, a count of 7 asks for margins
    // 7 and 3, a region whose top lies below its bottom.
    const std::function<void(Buffer&, int)> operations[] = {
        [](Buffer& b, int n) { b.eraseChars(n); },
        [](Buffer& b, int n) { b.insertBlankChars(n); },
        [](Buffer& b, int n) { b.deleteChars(n); },
        [](Buffer& b, int n) { b.insertLines(n); },
        [](Buffer& b, int n) { b.deleteLines(n); },
        [](Buffer& b, int n) { b.scrollUp(n); },
        [](Buffer& b, int n) { b.scrollDown(n); },
        [](Buffer& b, int n) { b.moveCursorX(n); },
        [](Buffer& b, int n) { b.moveCursorY(n); },
        [](Buffer& b, int n) { b.setCursor(n, n); },
        [](Buffer& b, int n) { b.setVerticalMargins(n, n / 2); },
        [](Buffer& b, int n) { b.createAnchor(n, 0); },
    };
    for (const int count : counts) {
        for (const auto& operation : operations) {
            // Column 10 stands for the pending wrap: the cursor is set on column 9 and then moved
            // one step forward. Every count meets every operation on each of these columns, each
            // time on a new screen.
            for (const int column : {0, 5, 9, 10}) {
                TestScreen screen(10, 4);
                screen.write(kLetters);
                screen.buffer.setVerticalMargins(1, 2);
                screen.buffer.setCursor(std::min(column, 9), 1);
                if (column == 10) {
                    screen.buffer.cursorGoForward();
                }
                operation(screen.buffer, count);
                ASSERT_EQ(screen.buffer.height(), 4) << count;
                ASSERT_LE(screen.buffer.cursorColumn(), 10);
                ASSERT_LE(screen.buffer.cursorY(), 3);
                // Writing after the operation shows that the cursor and margins it left behind can
                // still take text without changing the size of any line.
                screen.write(U"xyz");
                screen.buffer.lines().forEach([&](const BufferLine& line) {
                    // A failed ASSERT leaves only the lambda, so the remaining lines are still
                    // checked, while the ones above end the whole test.
                    ASSERT_EQ(line.length(), 10) << count;
                    ASSERT_EQ(line.capacity(), 64) << count;
                });
            }
        }
    }
}

}  // namespace
}  // namespace vantle

/*
 * Checks how stored cells turn back into text, words, line ranges and anchors. Small screens are
 * filled through the shared test screen, then the buffer is asked for a range's text, for the word
 * around a cell, or for an anchor. The range tests need no screen, because they work on pairs of
 * column and row offsets alone. End columns are exclusive throughout, and a range keeps its
 * direction until it is normalized.
 */
#include "vantle/buffer.h"

#include "support/test_screen.h"
#include "vantle/utf8.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <unordered_set>

namespace vantle {
namespace {

using test_support::TestScreen;

// Arguments go column before row for both ends. The ends are stored as given, so a backwards range
// stays backwards.
BufferRangeLine range(int beginX, int beginY, int endX, int endY) {
    return BufferRangeLine({beginX, beginY}, {endX, endY});
}

TEST(BufferText, TextOfARangeFollowsTheTextFlow) {
    struct TextCase {
        const char* name;
        std::u32string screen;
        std::optional<BufferRangeLine> range;
        std::u32string text;
    };
    // Each screen has 6 columns and 4 rows. Abcdefgh wraps after f and joins again without a
    // break, while the untouched last row still adds its newline, giving abcdefgh, ij and a final
    // break. Rows outside 0 to 3 add nothing: a range from row 1 to row 9 yields the breaks of
    // rows 1 to 3 only.
    const TextCase cases[] = {
        {"soft wraps join, hard lines break", U"abcdefgh\r\nij", std::nullopt, U"abcdefgh\nij\n"},
        {"a range backwards reads forwards", U"\r\n\r\n0123456", range(5, 2, 3, 2), U"34"},
        {"a range forwards", U"\r\n\r\n0123456", range(3, 2, 5, 2), U"34"},
        {"ending at the width takes the last character", U"abcdef", range(0, 0, 6, 0), U"abcdef"},
        {"ending before the last column leaves it out", U"abcdef", range(0, 0, 5, 0), U"abcde"},
        {"lines before the buffer are skipped", U"ab\r\ncd\r\nef", range(1, -2, 1, 1), U"ab\nc"},
        {"lines after the buffer are skipped", U"ab\r\ncd", range(1, 1, 3, 9), U"d\n\n"},
        {"a wild range reads the whole buffer", U"ab\r\ncd", range(0, INT_MIN, INT_MAX, INT_MAX),
         U"ab\ncd\n\n"},
        {"interior blanks copy as blanks", U"foo\r\n\033bar", std::nullopt, U"foo\n   bar\n\n"},
        {"wide characters and marks come whole", U"中e\u0301·x", std::nullopt,
         U"中e\u0301 x\n\n\n"},
        {"half of a wide character is left out", U"a中", range(0, 0, 2, 0), U"a"},
    };
    for (const auto& c : cases) {
        TestScreen screen(6, 4);
        for (const char32_t ch : c.screen) {
            // Escape and the middle dot are markers of this table and are not written. Both move
            // the cursor without storing anything, which leaves the skipped cells untouched.
            if (ch == U'\033') {
                screen.buffer.setCursorX(3);
            } else if (ch == U'·') {
                // Skips one cell, which the expected text shows as a space.
                screen.buffer.cursorGoForward();
            } else {
                screen.write(std::u32string(1, ch));
            }
        }
        // Without a range the overload with no argument is called, so both entry points share one
        // table.
        const std::u32string text =
            c.range ? screen.buffer.getText(*c.range) : screen.buffer.getText();
        EXPECT_EQ(toUtf8(text), toUtf8(c.text)) << c.name;
    }
}

TEST(BufferText, WordBoundaryStopsAtSeparatorsAndKeepsWideCharactersWhole) {
    struct WordCase {
        std::u32string line;
        int x;
        std::optional<BufferRangeLine> word;
    };
    // Column 3 of foo bar is the space and gives the word ending there, 0 to 3. The slash at
    // column 0 has no word before it and gives nothing. Wide characters count two columns: in x:中文
    // column 4 is the left half of the second one, and the word spans 2 to 6. Columns 50 and -3
    // act like the nearest end of the line.
    const WordCase cases[] = {
        {U"foo bar", 5, range(4, 1, 7, 1)},  {U"foo bar", 3, range(0, 1, 3, 1)},
        {U"foo bar", 0, range(0, 1, 3, 1)},  {U"/usr/bin", 0, std::nullopt},
        {U"/usr/bin", 2, range(1, 1, 4, 1)}, {U"a.b:c-d\\e\"f*g+h", 6, range(6, 1, 7, 1)},
        {U"中文 ab", 0, range(0, 1, 4, 1)},  {U"中文 ab", 3, range(0, 1, 4, 1)},
        {U"x:中文", 4, range(2, 1, 6, 1)},   {U"abcdefghijkl", 50, range(0, 1, 12, 1)},
        {U"word", -3, range(0, 1, 4, 1)},
    };
    for (const auto& c : cases) {
        TestScreen screen(12, 3);
        // The leading line break puts the text on row 1, the row named by the expected ranges, so
        // a mix-up of row and column shows.
        screen.write(U"\r\n" + c.line);
        EXPECT_EQ(screen.buffer.getWordBoundary({c.x, 1}), c.word) << toUtf8(c.line) << " " << c.x;
    }
    TestScreen screen(12, 3);
    // Unlike columns, rows are not clamped: -1 and 3 lie just outside the three rows and give no
    // word.
    EXPECT_EQ(screen.buffer.getWordBoundary({0, -1}), std::nullopt);
    EXPECT_EQ(screen.buffer.getWordBoundary({0, 3}), std::nullopt);
    EXPECT_EQ(screen.buffer.getWordBoundary({4, 0}), std::nullopt) << "an empty line";
}

TEST(BufferRangeLine, NormalizesAndMerges) {
    EXPECT_TRUE(range(2, 1, 2, 1).isNormalized());
    EXPECT_TRUE(range(9, 0, 0, 1).isNormalized());
    EXPECT_FALSE(range(3, 1, 2, 1).isNormalized());
    EXPECT_EQ(range(5, 3, 1, 2).normalized(), range(1, 2, 5, 3));
    // Columns 2 to 5 and 0 to 3 overlap and become 0 to 5.
    EXPECT_EQ(range(2, 1, 5, 1).merge(range(0, 1, 3, 1)), range(0, 1, 5, 1));
    EXPECT_EQ(range(5, 1, 2, 1).merge(range(3, 1, 4, 1)), range(2, 1, 5, 1));
    // Only the receiver is normalized. The result takes the earlier of the two begins, (2, 0)
    // against (7, 2), and the later of the two ends, (4, 0) against (1, 0).
    EXPECT_EQ(range(2, 0, 4, 0).merge(range(7, 2, 1, 0)), range(2, 0, 4, 0))
        << "the other range is taken as it is";
}

TEST(BufferRangeLine, SplitsIntoSegmentsPerLine) {
    // Given backwards, the range is cut from top to bottom: row 1 from column 4, row 2 whole, row
    // 3 up to column 2.
    const auto segments = range(2, 3, 4, 1).toSegments();
    std::vector<std::string> texts;
    for (const auto& segment : segments) {
        texts.push_back(segment.toString());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Segment(1, 4 -> end)", "Segment(2, start -> end)",
                                               "Segment(3, start -> 2)"}));
    EXPECT_EQ(range(1, 5, 3, 5).toSegments().front().toString(), "Segment(5, 1 -> 3)");
    // A segment refers to the range as it was given, not to its normalized form.
    EXPECT_EQ(segments[0].range, range(2, 3, 4, 1));
}

TEST(BufferRangeLine, ComparesHashesAndPrints) {
    EXPECT_EQ(range(1, 2, 3, 4).toString(), "Line Range(CellOffset(1, 2), CellOffset(3, 4))");
    // Direction is part of equality, so the reversed range is a second element while the repeated
    // one is dropped.
    std::unordered_set<BufferRangeLine> ranges{range(1, 2, 3, 4), range(1, 2, 3, 4),
                                               range(3, 4, 1, 2)};
    EXPECT_EQ(ranges.size(), 2u);
    std::unordered_set<BufferSegment> segments;
    for (const auto& segment : range(0, 0, 2, 2).toSegments()) {
        segments.insert(segment);
        segments.insert(segment);
    }
    EXPECT_EQ(segments.size(), 3u);
}

TEST(BufferText, AnchorsAreMadeOnAbsoluteLines) {
    TestScreen screen(4, 2);
    screen.write(U"a\r\nb\r\nc");
    auto onB = screen.buffer.createAnchorFromOffset({1, 1});
    EXPECT_EQ(onB->toString(), "CellAnchor(1, 1)");
    EXPECT_EQ(onB->line()->toString(), "b");
    EXPECT_EQ(screen.buffer.createAnchor(99, 0)->x(), 4);
    EXPECT_THROW(screen.buffer.createAnchor(0, 3), std::out_of_range);
    EXPECT_THROW(screen.buffer.createAnchor(0, -1), std::out_of_range);
}

}  // namespace
}  // namespace vantle

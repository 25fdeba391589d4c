/*
 * Checks BufferLine without a ring or screen around it: how its cell store grows, what text it
 * reports, and how edits treat wide characters, combining marks and anchors. Many tests run a
 * table of cases: lineFromText builds a line, one call changes or reads it, and the result is
 * compared. In these texts · stands for a blank cell and 中 fills two columns, so column numbers
 * are not string positions. Length and store size are separate, and several cases depend on cells
 * kept past the length.
 */
#include "vantle/buffer_line.h"

#include "support/screen_dump.h"
#include "vantle/cell_anchor.h"
#include "vantle/utf8.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test_support::dumpLine;
using test_support::lineFromText;

CursorStyle bluePen() {
    CursorStyle pen;
    pen.setBackgroundColor256(4);
    pen.setBold();
    return pen;
}

TEST(BufferLine, StoreGrowsInPowersOfTwoThenInStepsOf32) {
    // Each pair is a length and its expected capacity. Up to 256 the capacity doubles from a
    // minimum of 64, so 65 gives 128; above that it is rounded up to a multiple of 32, so 257
    // gives 288.
    const std::pair<int, int> cases[] = {{0, 64},    {1, 64},    {64, 64},   {65, 128},
                                         {80, 128},  {128, 128}, {129, 256}, {256, 256},
                                         {257, 288}, {300, 320}, {320, 320}, {321, 352}};
    for (const auto& [length, capacity] : cases) {
        BufferLine line(length);
        EXPECT_EQ(line.capacity(), capacity) << length;
        EXPECT_EQ(line.length(), length);
        EXPECT_FALSE(line.wrapped());
        for (int i = 0; i < capacity * kCellWords; ++i) {
            ASSERT_EQ(line.cells()[i], 0u) << length;
        }
    }
}

TEST(BufferLine, ShrinkingKeepsStoredCellsAndGrowingPastTheStoreZeroesTheRest) {
    // At length 80 the store has 128 cells and the text fills them all, so 48 letters lie past the
    // length. getText stops at the length, and shrinking discards nothing.
    auto line = lineFromText(std::u32string(128, U'x'), 80);
    EXPECT_EQ(line->getText(), std::u32string(80, U'x'));
    line->resize(40);
    EXPECT_EQ(line->getText(), std::u32string(40, U'x'));
    line->resize(80);
    EXPECT_EQ(line->getText(), std::u32string(80, U'x'));

    line->resize(200);
    EXPECT_EQ(line->capacity(), 256);
    EXPECT_EQ(line->getText(), std::u32string(128, U'x')) << "the whole old store came along";

    // Clearing after the shrink wipes columns 100 to 127, which still hold letters. Without it,
    // growing to 200 would show all 128 again.
    line->resize(100);
    line->clearBeyondLength();
    line->resize(200);
    EXPECT_EQ(line->getTrimmedLength(200), 100);
}

TEST(BufferLine, TrimmedLengthEndsAfterTheLastCharacterWithinTheLimit) {
    struct TrimCase {
        std::u32string text;
        int limit;
        int expected;
    };
    // The limit is an exclusive column, but a wide character that starts before it counts in full:
    // in abc中 with limit 4 it starts at column 3, and the result is 5. In a··b·· with limit 3, b
    // at column 3 is outside, so the result is 1.
    const TrimCase cases[] = {
        {U"", 80, 0},     {U"ab", 80, 2},    {U"···中", 80, 5},
        {U"abc中", 4, 5}, {U"a··b··", 3, 1}, {U"a··b··", 1000, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lineFromText(c.text, 10)->getTrimmedLength(c.limit), c.expected)
            << toUtf8(c.text) << " limit " << c.limit;
    }
}

// getText holds one code point per character cell, so that its positions map to columns;
// the copy text keeps interior blanks and combining marks.
TEST(BufferLine, TextAndCopyTextOfAColumnSpan) {
    struct TextCase {
        std::u32string line;
        int start;
        int end;
        std::u32string text;
        std::u32string copy;
    };
    // The end column is exclusive, and a wide character is reported only when the span holds both
    // its columns: 中x from 0 to 1 and from 1 to 3 both leave 中 out. Blanks at the end of the span
    // are dropped from the copy text too.
    const TextCase cases[] = {
        {U"a·b", 0, 80, U"ab", U"a b"},
        {U"foo·····bar··", 0, 5, U"foo", U"foo"},
        {U"·a", 0, 20, U"a", U" a"},
        {U"中x", 0, 1, U"", U""},
        {U"中x", 0, 2, U"中", U"中"},
        {U"中x", 1, 3, U"x", U"x"},
        {U"中·x", 0, 20, U"中x", U"中 x"},
        {U"a中", 0, 2, U"a", U"a"},
        {U"abc", -5, 2, U"ab", U"ab"},
        {U"e\u0301\u0302·z", 0, 80, U"ez", U"e\u0301\u0302 z"},
        {U"\U0001F600!", 0, 80, U"\U0001F600!", U"\U0001F600!"},
        {U"····", 0, 20, U"", U""},
    };
    for (const auto& c : cases) {
        const auto line = lineFromText(c.line, 20);
        EXPECT_EQ(line->getText(c.start, c.end), c.text) << toUtf8(c.line);
        std::u32string copy = U">";
        line->appendCopyText(copy, c.start, c.end);
        EXPECT_EQ(copy, U">" + c.copy) << toUtf8(c.line);
    }
}

TEST(BufferLine, EditingKeepsWideCharactersWhole) {
    struct EditCase {
        const char* name;
        std::u32string before;
        // The edits share this signature, but the second number differs: eraseRange takes an
        // exclusive end column, insertCells and removeCells take a count.
        void (BufferLine::*edit)(int, int, const CursorStyle&);
        int first;
        int second;
        std::string after;
    };
    // An edit that splits a wide character blanks both halves. Inserting one cell at column 1 of
    // 中abc gives ···abc: the blanked left half, the new cell, the blanked right half. In abcde中
    // the character starts on the last column, 5, so even the empty range 6 to 6 splits it.
    const EditCase cases[] = {
        {"erase the right half", U"中ab", &BufferLine::eraseRange, 1, 2, "|··ab··|"},
        {"erase from past the end", U"abcde中", &BufferLine::eraseRange, 6, 6, "|abcde·|"},
        {"erase the left half", U"中ab", &BufferLine::eraseRange, 0, 1, "|··ab··|"},
        {"erase clamps", U"abcdef", &BufferLine::eraseRange, -3, 99, "|······|"},
        {"insert shifts right", U"abcdef", &BufferLine::insertCells, 2, 3, "|ab···c|"},
        {"insert splits a wide character", U"中abc", &BufferLine::insertCells, 1, 1, "|···abc|"},
        {"insert pushes a wide half off", U"abcd中", &BufferLine::insertCells, 0, 1, "|·abcd·|"},
        {"insert clamps the count", U"abcdef", &BufferLine::insertCells, 4, 1000, "|abcd··|"},
        {"remove shifts left", U"abcdef", &BufferLine::removeCells, 1, 2, "|adef··|"},
        {"remove the right half", U"中abc", &BufferLine::removeCells, 1, 1, "|·abc··|"},
        {"remove clamps the count", U"abcdef", &BufferLine::removeCells, 2, 1000, "|ab····|"},
    };
    for (const auto& c : cases) {
        auto line = lineFromText(c.before, 6);
        (line.get()->*c.edit)(c.first, c.second, bluePen());
        EXPECT_EQ(dumpLine(*line), c.after) << c.name;
    }
}

TEST(BufferLine, BlankedCellsTakeThePenAndNoCharacter) {
    auto line = lineFromText(U"abcdef", 6);
    line->eraseRange(1, 3, bluePen());
    CellData cell;
    line->getCellData(2, cell);
    EXPECT_EQ(cell, (CellData{0, 0x04000004, kFlagBold, 0}));
    line->getCellData(3, cell);
    EXPECT_EQ(cell, (CellData{0, 0, 0, makeContent(U'd', 1)}));
    line->getCellData(5000, cell);
    EXPECT_EQ(cell, CellData::empty());
}

TEST(BufferLine, InsertAndRemoveMoveOrCutLooseTheirAnchors) {
    constexpr int kCutLoose = -1;
    struct AnchorCase {
        void (BufferLine::*edit)(int, int, const CursorStyle&);
        int start;
        int count;
        std::vector<int> before;
        std::vector<int> after;
    };
    // Inserting 3 cells at column 2 moves anchor 2 to 5, while 8 and 10 would pass the line end at
    // 10 and are cut loose. Removing 3 there cuts the anchors at 3 and 4 and moves 5 to 2 and 6 to
    // 3.
    const AnchorCase cases[] = {
        {&BufferLine::insertCells, 2, 3, {2, 8, 1, 10}, {5, kCutLoose, 1, kCutLoose}},
        {&BufferLine::removeCells, 2, 3, {1, 3, 6, 4, 5}, {1, kCutLoose, 3, kCutLoose, 2}},
    };
    for (const auto& c : cases) {
        auto line = lineFromText(U"abcdefghij", 10);
        std::vector<std::unique_ptr<CellAnchor>> anchors;
        for (const int x : c.before) {
            anchors.push_back(line->createAnchor(x));
        }
        (line.get()->*c.edit)(c.start, c.count, CursorStyle{});
        std::vector<CellAnchor*> kept;
        for (size_t i = 0; i < anchors.size(); ++i) {
            if (c.after[i] == kCutLoose) {
                EXPECT_EQ(anchors[i]->line(), nullptr) << i;
                continue;
            }
            EXPECT_EQ(anchors[i]->line(), line.get()) << i;
            EXPECT_EQ(anchors[i]->x(), c.after[i]) << i;
            kept.push_back(anchors[i].get());
        }
        EXPECT_EQ(line->anchors(), kept);
    }
}

TEST(BufferLine, AnchorsFollowReparentDisposeAndTheLineEnd) {
    auto first = lineFromText(U"abc", 10);
    auto second = std::make_unique<BufferLine>(10);
    // An anchor may stand one past the last column, so 99 is held at 10, the length, and shrinking
    // pulls it to 4.
    auto anchor = first->createAnchor(99);
    EXPECT_EQ(anchor->x(), 10);
    first->resize(4);
    EXPECT_EQ(anchor->x(), 4);
    anchor->reparent(*second, 7);
    EXPECT_TRUE(first->anchors().empty());
    EXPECT_EQ(second->anchors(), std::vector<CellAnchor*>{anchor.get()});
    EXPECT_FALSE(anchor->attached()) << "the line is in no ring";
    EXPECT_EQ(anchor->toString(), "CellAnchor(7, detached)");
    // The anchor outlives its line here, so destroying the line must clear the anchor's pointer,
    // or it would dangle.
    second.reset();
    EXPECT_EQ(anchor->line(), nullptr);

    auto disposed = first->createAnchor(1);
    disposed->dispose();
    EXPECT_TRUE(first->anchors().empty());
    auto dropped = first->createAnchor(1);
    dropped.reset();
    EXPECT_TRUE(first->anchors().empty());
}

TEST(BufferLine, CombiningMarksMoveCopyAndVanishWithTheirCell) {
    auto line = lineFromText(U"ae\u0301b·中\u0308", 8);
    EXPECT_EQ(dumpLine(*line), "|ae\u0301b·中\u0308··|");
    line->insertCells(0, 2, CursorStyle{});
    EXPECT_EQ(dumpLine(*line), "|··ae\u0301b·中\u0308|");
    line->removeCells(0, 1, CursorStyle{});
    EXPECT_EQ(dumpLine(*line), "|·ae\u0301b·中\u0308·|");

    auto copy = std::make_unique<BufferLine>(8);
    // Six cells go from column 1 of the source to column 3 of the copy, so 中 moves from column 5
    // to 7, the last one, and keeps its mark.
    copy->copyFrom(*line, 1, 3, 6);
    EXPECT_EQ(dumpLine(*copy), "|···ae\u0301b·中\u0308|");

    line->eraseRange(2, 3, CursorStyle{});
    line->setCell(5, CursorStyle{}, makeContent(U'x', 1));
    EXPECT_EQ(dumpLine(*line), "|·a·b·x··|");
    EXPECT_TRUE(line->combiningMarks(2).empty());
    EXPECT_TRUE(line->combiningMarks(5).empty());

    EXPECT_FALSE(line->addCombiningMark(0, U'\u0301')) << "no base character";
    for (int i = 0; i < BufferLine::kMaxCombiningMarks; ++i) {
        EXPECT_TRUE(line->addCombiningMark(1, U'\u0301'));
    }
    EXPECT_FALSE(line->addCombiningMark(1, U'\u0301'));
    EXPECT_EQ(line->combiningMarks(1).size(), size_t{BufferLine::kMaxCombiningMarks});
}

}  // namespace
}  // namespace vantle

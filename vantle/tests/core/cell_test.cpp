/*
 * Pins the bit layout of a cell and of the pen that styles it: colour words, attribute flags,
 * packed content, and the hash and printed form of the four words together. Pen setters must
 * produce words in the format the cell readers take apart, so the literals here tie the two sides
 * to each other. Changing a shift or mask on one side alone breaks a test.
 */
#include "vantle/cell.h"
#include "vantle/cell_offset.h"
#include "vantle/cursor_style.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(CursorStyle, StoresColourWordsInCellFormat) {
    CursorStyle pen;
    pen.setForegroundColorRgb(0x12, 0x34, 0x56);
    pen.setBackgroundColor256(196);
    // The top byte tells the kind of colour, 0x06 for RGB and 0x04 for a palette index. The low
    // bytes hold the value: 196 is 0xC4.
    EXPECT_EQ(pen.foreground, 0x06123456u);
    EXPECT_EQ(pen.background, 0x040000C4u);
    pen.setForegroundColor256(21);
    pen.setBackgroundColorRgb(255, 0, 1);
    EXPECT_EQ(pen.foreground, 0x04000015u);
    EXPECT_EQ(pen.background, 0x06FF0001u);
    pen.resetForegroundColor();
    pen.resetBackgroundColor();
    EXPECT_EQ(pen, CursorStyle{});
}

TEST(CursorStyle, EachAttributeSetsAndClearsItsOwnBit) {
    struct FlagCase {
        void (CursorStyle::*set)();
        void (CursorStyle::*unset)();
        uint32_t bit;
    };
    const FlagCase cases[] = {
        {&CursorStyle::setBold, &CursorStyle::unsetBold, 0x01},
        {&CursorStyle::setFaint, &CursorStyle::unsetFaint, 0x02},
        {&CursorStyle::setItalic, &CursorStyle::unsetItalic, 0x04},
        {&CursorStyle::setUnderline, &CursorStyle::unsetUnderline, 0x08},
        {&CursorStyle::setBlink, &CursorStyle::unsetBlink, 0x10},
        {&CursorStyle::setInverse, &CursorStyle::unsetInverse, 0x20},
        {&CursorStyle::setInvisible, &CursorStyle::unsetInvisible, 0x40},
        {&CursorStyle::setStrikethrough, &CursorStyle::unsetStrikethrough, 0x80},
    };
    for (const auto& c : cases) {
        CursorStyle pen;
        // Starts with the other seven bits set, so a setter that assigns instead of combining, or
        // clears a neighbour, is caught. For 0x08 the flags go from 0xF7 to 0xFF and back to 0xF7.
        pen.flags = 0xFF & ~c.bit;
        (pen.*c.set)();
        EXPECT_EQ(pen.flags, 0xFFu) << c.bit;
        (pen.*c.unset)();
        EXPECT_EQ(pen.flags, 0xFFu & ~c.bit) << c.bit;
    }
    CursorStyle pen;
    pen.setBold();
    pen.setForegroundColor256(3);
    pen.reset();
    EXPECT_EQ(pen, CursorStyle{});
}

TEST(Cell, ReadersTakeKindAndValueFromTheirBitsOnly) {
    // The surplus high bits of 0xFF must not disturb the kind, and bit 24 on its own still reads
    // as the default colour.
    EXPECT_EQ(colorKind(0xFF123456), kColorRgb);
    EXPECT_EQ(colorValue(0xFF123456), 0x123456u);
    EXPECT_EQ(colorKind(0x02000005), kColorNamed);
    EXPECT_EQ(colorKind(0x01000000), kColorDefault);
    // The width sits from bit 22 upwards. The largest code point, 0x10FFFF, needs 21 bits and so
    // cannot run into it.
    EXPECT_EQ(makeContent(U'\u4E2D', 2), 0x4E2Du | 2u << 22);
    EXPECT_EQ(contentCodePoint(0x10FFFF | 1u << 22), U'\U0010FFFF');
    EXPECT_EQ(contentWidth(0x41 | 2u << 22), 2);
}

TEST(CellData, HashIsTheTwentyNineBitOneAtATimeOfTheFourWords) {
    struct HashCase {
        CellData cell;
        uint32_t hash;
    };
    // The numbers are fixed results, all below 2 to the power of 29. The all-ones cell drives the
    // 32-bit arithmetic through overflow, and the empty cell must hash to 0.
    const HashCase cases[] = {
        {CellData::empty(), 0},
        {{1, 0, 0, 0}, 51680614},
        {{0x06123456, 0x040000C4, 0x21, 0x41 | 1u << 22}, 299623646},
        {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 301748450},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.cell.getHash(), c.hash) << c.cell.toString();
    }
    EXPECT_EQ((CellData{1, 2, 3, 4}).toString(),
              "CellData{foreground: 1, background: 2, flags: 3, content: 4}");
}

TEST(CellOffset, ComparesAndPrintsByBothCoordinates) {
    EXPECT_EQ((CellOffset{3, 7}), (CellOffset{3, 7}));
    // Swapped coordinates must differ, which a comparison of sums or of sorted values would miss.
    EXPECT_NE((CellOffset{3, 7}), (CellOffset{7, 3}));
    EXPECT_EQ((CellOffset{3, 7}).toString(), "CellOffset(3, 7)");
}

}  // namespace
}  // namespace vantle

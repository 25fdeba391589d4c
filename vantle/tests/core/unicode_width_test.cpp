/*
 * Checks unicodeWidth11.wcwidth against two sources: a hand-written list of code points with their
 * widths, and the four range lists of unicode_width_tables.inc. The first test needs no table. The
 * second pins the size, order and end entries of the lists, and the third walks two of them and
 * asks wcwidth about the code points inside, so a lookup that disagrees with the lists fails
 * there.
 */
#include "vantle/unicode_width.h"

#include <gtest/gtest.h>

#include <span>

namespace vantle {
namespace {

// Both ends belong to the range: {0x0300, 0x036F} covers 0x036F too, and a single code point has
// equal ends, as {0x101FD, 0x101FD}. The type has to stand before the include below, whose lists
// are made of it.
struct WidthRange {
    int first;
    int last;
};

#include "unicode_width_tables.inc"

struct WidthCase {
    int codePoint;
    int width;
};

TEST(UnicodeWidth, GivesTheHostWidthsOfTellingCodePoints) {
    // Many cases sit on both sides of an edge: 0x02FF is 1 and 0x0300 is 0, 0x1F90C is 1 and
    // 0x1F90D is 2, 0x3FFFD is 2 and 0x3FFFE is 1. The ends -1 and 0x110000 lie outside Unicode
    // and still have a fixed answer.
    const WidthCase cases[] = {
        {-1, 0},      {0x0000, 0},  {0x001B, 0},   {0x001F, 0},   {0x0020, 1},  {0x0041, 1},
        {0x007E, 1},  {0x007F, 0},  {0x0085, 0},   {0x009F, 0},   {0x00A0, 1},  {0x00AD, 1},
        {0x02FF, 1},  {0x0300, 0},  {0x0301, 0},   {0x036F, 0},   {0x0370, 1},  {0x1100, 2},
        {0x115F, 2},  {0x1160, 0},  {0x11FF, 0},   {0x200B, 0},   {0x3099, 2},  {0x4E2D, 2},
        {0xAC00, 2},  {0xFE0F, 0},  {0xFF01, 2},   {0xFFE6, 2},   {0xFFE7, 1},  {0x101FD, 0},
        {0x16FE3, 2}, {0x1F600, 2}, {0x1F90C, 1},  {0x1F90D, 2},  {0x1F93B, 2}, {0x1F946, 2},
        {0x1F971, 2}, {0x2FFFD, 2}, {0x3FFFD, 2},  {0x3FFFE, 1},  {0xE0001, 0}, {0xE0100, 0},
        {0xE01EF, 0}, {0xE01F0, 1}, {0x10FFFF, 1}, {0x110000, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unicodeWidth11.wcwidth(c.codePoint), c.width) << std::hex << c.codePoint;
    }
}

TEST(UnicodeWidth, RangeListsHaveTheHostCountsAndBoundaries) {
    struct ListCase {
        const char* name;
        std::span<const WidthRange> ranges;
        size_t count;
        WidthRange first;
        WidthRange last;  // {0, 0}: not one of the telling rows
    };
    const ListCase lists[] = {
        {"zero BMP", kZeroWidthBmp, 214, {0x0300, 0x036F}, {0, 0}},
        {"wide BMP", kWideBmp, 61, {0x1100, 0x115F}, {0xFFE0, 0xFFE6}},
        {"zero astral", kZeroWidthAstral, 117, {0x101FD, 0x101FD}, {0xE0100, 0xE01EF}},
        {"wide astral", kWideAstral, 53, {0x16FE0, 0x16FE3}, {0x30000, 0x3FFFD}},
    };
    for (const auto& list : lists) {
        // A wrong size ends the test here, before front() and back(), which are undefined on an
        // empty span.
        ASSERT_EQ(list.ranges.size(), list.count) << list.name;
        EXPECT_EQ(list.ranges.front().first, list.first.first) << list.name;
        EXPECT_EQ(list.ranges.front().last, list.first.last) << list.name;
        if (list.last.last != 0) {
            EXPECT_EQ(list.ranges.back().first, list.last.first) << list.name;
            EXPECT_EQ(list.ranges.back().last, list.last.last) << list.name;
        }
        for (size_t i = 1; i < list.ranges.size(); ++i) {
            // Ranges must be sorted and leave a gap: after one that ends at 0x115F the next may
            // start at 0x1161 at the earliest, so neighbours that touch have to be merged.
            EXPECT_LT(list.ranges[i - 1].last + 1, list.ranges[i].first) << list.name << " " << i;
        }
    }
    bool wholeEmojiRange = false;
    for (const auto& range : kWideAstral) {
        // One range has to hold both ends; two ranges that meet in between would not set the flag.
        wholeEmojiRange |= range.first <= 0x1F90D && range.last >= 0x1F971;
    }
    EXPECT_TRUE(wholeEmojiRange);
}

TEST(UnicodeWidth, EveryCodePointOfEachRangeHasItsWidth) {
    // A wide range overrides a zero-width one in the BMP; above it zero width wins.
    const auto inAny = [](int c, std::span<const WidthRange> ranges) {
        for (const auto& range : ranges) {
            if (c >= range.first && c <= range.last) {
                return true;
            }
        }
        return false;
    };
    for (const auto& range : kZeroWidthBmp) {
        for (int c = range.first; c <= range.last; ++c) {
            ASSERT_EQ(unicodeWidth11.wcwidth(c), inAny(c, kWideBmp) ? 2 : 0) << std::hex << c;
        }
    }
    for (const auto& range : kWideAstral) {
        // The step keeps long ranges cheap: 0x30000 to 0x3FFFD takes 676 checks instead of 65534.
        // The first code point of a range is checked in any case, the last one only when a step
        // lands on it.
        for (int c = range.first; c <= range.last; c += 97) {
            ASSERT_EQ(unicodeWidth11.wcwidth(c), inAny(c, kZeroWidthAstral) ? 0 : 2)
                << std::hex << c;
        }
    }
}

}  // namespace
}  // namespace vantle

/*
 * Checks how a view's size, insets and cell size become a terminal grid, and that the resulting
 * size works as a value. The grid cases run through one table, and each failure prints its case's
 * name.
 */
#include "vantle/ui/terminal_size.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

struct GridCase {
    const char* name;
    QSizeF view;
    QMarginsF padding;
    QSizeF cell;
    std::optional<TerminalSize> expected;
};

TEST(ComputeViewportSize, FitsWholeCellsIntoTheView) {
    const QSizeF cell(8, 17);
    // Fractions of a cell are cut off: 799 / 8 gives 99, (600 - 20) / 17 gives 34 and 600 / 19.2
    // gives 31. A view too small in one direction gets 0 there, but one no larger than a single
    // cell both ways yields no size.
    const GridCase cases[] = {
        {"800 x 600", {800, 600}, {}, cell, TerminalSize{100, 35}},
        {"a pixel short of a column and a row", {799, 594}, {}, cell, TerminalSize{99, 34}},
        {"top and bottom insets take rows",
         {800, 600},
         {0, 10, 0, 10},
         cell,
         TerminalSize{100, 34}},
        {"left and right insets take no columns",
         {800, 600},
         {20, 0, 8, 0},
         cell,
         TerminalSize{100, 35}},
        {"measured cells are fractional", {800, 600}, {}, {9.625, 19.2}, TerminalSize{83, 31}},
        {"narrower than a cell but taller", {5, 100}, {}, cell, TerminalSize{0, 5}},
        {"wider than a cell but lower", {100, 5}, {}, cell, TerminalSize{12, 0}},
        {"insets taller than the view", {100, 30}, {0, 20, 0, 20}, cell, TerminalSize{12, 0}},
        {"one cell exactly keeps the grid", {8, 17}, {}, cell, std::nullopt},
        {"empty view keeps the grid", {0, 0}, {}, cell, std::nullopt},
    };
    for (const GridCase& c : cases) {
        EXPECT_EQ(computeViewportSize(c.view, c.padding, c.cell), c.expected) << c.name;
    }
}

TEST(TerminalSize, ComparesHashesAndPrintsByBothFields) {
    const TerminalSize a{80, 24};
    const TerminalSize b{80, 24};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<TerminalSize>()(a), std::hash<TerminalSize>()(b));
    // Swapped fields must differ, so both their values and their order count.
    EXPECT_NE(a, (TerminalSize{24, 80}));
    EXPECT_NE(a, (TerminalSize{80, 25}));
    EXPECT_EQ(a.toString(), "TerminalSize(80, 24)");
}

}  // namespace
}  // namespace vantle

#include "vantle/ui/palette_builder.h"

#include "paint_support.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using paint_test::testTheme;

struct PaletteCase {
    uint32_t index;
    QColor expected;
};

TEST(PaletteBuilder, BuildsTheCubeAndTheGreyRampAroundTheThemeColours) {
    const TerminalTheme theme = testTheme();
    const PaletteCase cases[] = {
        {0, theme.black},
        {1, theme.red},
        {7, theme.white},
        {8, theme.brightBlack},
        {15, theme.brightWhite},
        // Cube: levels 0, 95, 135, 175, 215, 255.
        {16, QColor(0, 0, 0)},
        {17, QColor(0, 0, 95)},
        {21, QColor(0, 0, 255)},
        {22, QColor(0, 95, 0)},
        {52, QColor(95, 0, 0)},
        {67, QColor(95, 135, 175)},
        {118, QColor(135, 255, 0)},
        {196, QColor(255, 0, 0)},
        {209, QColor(255, 135, 95)},
        {231, QColor(255, 255, 255)},
        // Grey ramp: 8 + 10 steps.
        {232, QColor(8, 8, 8)},
        {233, QColor(18, 18, 18)},
        {244, QColor(128, 128, 128)},
        {255, QColor(238, 238, 238)},
    };
    const ColorPalette palette = PaletteBuilder(theme).build();
    for (const PaletteCase& c : cases) {
        EXPECT_EQ(palette[c.index], c.expected) << "entry " << c.index;
        EXPECT_EQ(palette[c.index].alpha(), 255) << "entry " << c.index;
    }
}

TEST(PaletteBuilder, TakesTheThemesOwnAlphaForTheAnsiColours) {
    TerminalTheme theme = testTheme();
    theme.brightWhite = QColor(0xFF, 0xFF, 0xFF, 0x80);
    EXPECT_EQ(PaletteBuilder(theme).paletteColor(15), QColor(0xFF, 0xFF, 0xFF, 0x80));
}

TEST(PaletteBuilder, ClampsAnIndexBeyondTheRampToTheLastGrey) {
    const TerminalTheme theme = testTheme();
    EXPECT_EQ(PaletteBuilder(theme).paletteColor(256), QColor(238, 238, 238));
    EXPECT_EQ(PaletteBuilder(theme).paletteColor(0xFFFFFF), QColor(238, 238, 238));
}

}  // namespace
}  // namespace vantle

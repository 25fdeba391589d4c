#pragma once
// The 256-colour palette of a theme:
//
//   index     colour
//   --------  ------------------------------------------------------------------------
//   0-15      the theme's ANSI colours: black .. white, then bright black .. bright white
//   16-231    colour cube: n = index - 16, red level n / 36, green (n / 6) % 6, blue n % 6;
//             level 0 is 0, level l >= 1 is 55 + 40 l (95, 135, 175, 215, 255)
//   232-255   grey ramp: every channel 8 + 10 (index - 232), 8 .. 238
//
// All entries above 15 are opaque. Named and palette cell colours both index it.

#include "vantle/ui/terminal_theme.h"

#include <QColor>

#include <array>
#include <cstdint>

namespace vantle {

inline constexpr int kPaletteSize = 256;
using ColorPalette = std::array<QColor, kPaletteSize>;

class PaletteBuilder {
public:
    explicit PaletteBuilder(const TerminalTheme& theme) : _theme(theme) {}

    ColorPalette build() const;
    // An index above 255 reads as the last grey.
    QColor paletteColor(uint32_t index) const;

private:
    const TerminalTheme& _theme;
};

}  // namespace vantle

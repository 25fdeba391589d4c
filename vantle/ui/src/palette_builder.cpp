/*
 * Builds the 256-colour terminal palette from a theme. Indexes 0 to 15 come from the theme, 16 to
 * 231 form a 6x6x6 colour cube, and the rest are a fixed grey ramp.
 */
#include "vantle/ui/palette_builder.h"

#include <algorithm>

namespace vantle {
namespace {

constexpr uint32_t kCubeStart = 16;
constexpr uint32_t kGrayStart = 232;

constexpr QRgb kGrayscaleColors[] = {
    0xFF080808, 0xFF121212, 0xFF1C1C1C, 0xFF262626, 0xFF303030, 0xFF3A3A3A, 0xFF444444, 0xFF4E4E4E,
    0xFF585858, 0xFF626262, 0xFF6C6C6C, 0xFF767676, 0xFF808080, 0xFF8A8A8A, 0xFF949494, 0xFF9E9E9E,
    0xFFA8A8A8, 0xFFB2B2B2, 0xFFBCBCBC, 0xFFC6C6C6, 0xFFD0D0D0, 0xFFDADADA, 0xFFE4E4E4, 0xFFEEEEEE,
};
static_assert(std::size(kGrayscaleColors) == kPaletteSize - kGrayStart);

// The six levels are 0, 95, 135, 175, 215 and 255: the first step is wider than the others.
int cubeLevel(uint32_t level) {
    return level == 0 ? 0 : static_cast<int>(55 + 40 * level);
}

}  // namespace

ColorPalette PaletteBuilder::build() const {
    ColorPalette palette;
    for (uint32_t index = 0; index < kPaletteSize; ++index) {
        palette[index] = paletteColor(index);
    }
    return palette;
}

QColor PaletteBuilder::paletteColor(uint32_t index) const {
    const QColor ansi[] = {
        _theme.black,       _theme.red,           _theme.green,       _theme.yellow,
        _theme.blue,        _theme.magenta,       _theme.cyan,        _theme.white,
        _theme.brightBlack, _theme.brightRed,     _theme.brightGreen, _theme.brightYellow,
        _theme.brightBlue,  _theme.brightMagenta, _theme.brightCyan,  _theme.brightWhite,
    };
    if (index < kCubeStart) {
        return ansi[index];
    }
    if (index < kGrayStart) {
        const uint32_t n = index - kCubeStart;
        // The offset is read as three base-6 digits. Index 110 gives n = 94, digits 2, 3 and 4,
        // and so the colour (135, 175, 215).
        return QColor(cubeLevel(n / 36), cubeLevel(n / 6 % 6), cubeLevel(n % 6));
    }
    // An index past the end is clamped: 300 becomes 255, the last grey.
    const uint32_t gray = std::min<uint32_t>(index, kPaletteSize - 1) - kGrayStart;
    return QColor::fromRgba(kGrayscaleColors[gray]);
}

}  // namespace vantle

#pragma once
// The terminal cell: the storage unit of every screen line, and a shared format. The
// cell painter reads it, and the terminal workspace's highlight pass writes the colour
// words of cells directly, so every bit below binds both sides.
//
// A line keeps its cells in one flat array of 32-bit words, four words per cell; column c
// occupies words 4c .. 4c+3:
//
//   word  name        meaning
//   ----  ----------  -------------------------------------------------------------
//   0     foreground  colour word
//   1     background  colour word
//   2     flags       attribute bits
//   3     content     code point and display width
//
// A cell whose four words are all 0 is the empty cell: default colours, no attributes,
// no character.
//
// Colour word (foreground and background alike):
//
//   bits      meaning
//   --------  -------------------------------------------------------------------
//   0-23      value: a palette index, or 0xRRGGBB
//   25-26     kind: 0 default, 1 named (16 ANSI colours), 2 palette (256), 3 RGB
//   24,27-31  not interpreted: written as 0, ignored when read
//
//   kind     word as written                 value
//   -------  ------------------------------  ------------------------------------
//   default  0x00000000                      theme foreground / no background fill
//   named    0x02000000 | i                  i in 0..15
//   palette  0x04000000 | i                  i in 0..255
//   RGB      0x06000000 | r << 16 | g << 8 | b
//
// Readers take the kind from (word & 0x06000000) and the value from the low 24 bits only,
// so 0xFF000000 | 0xRRGGBB (as the highlight pass writes) reads as RGB.
//
// Flags word:
//
//   bit   0x01 bold   0x02 faint   0x04 italic   0x08 underline
//         0x10 blink  0x20 inverse 0x40 invisible 0x80 strikethrough
//
// Content word:
//
//   bits      meaning
//   --------  -------------------------------------------------------------------
//   0-20      code point (mask 0x1FFFFF)
//   21        always 0
//   22-31     display width, 0, 1 or 2
//
// A content of 0 means no character: a cell never written, an erased cell, or the right
// half (placeholder) of a wide character. A width-2 character occupies its own cell and
// the placeholder to its right, whose content is 0 and whose other words are the pen's
// at the time of writing; a walker steps column += 2 after a width-2 cell.

#include <cstdint>
#include <string>

namespace vantle {

inline constexpr int kCellWords = 4;
inline constexpr int kForegroundWord = 0;
inline constexpr int kBackgroundWord = 1;
inline constexpr int kFlagsWord = 2;
inline constexpr int kContentWord = 3;

inline constexpr uint32_t kColorKindMask = 0x06000000;
inline constexpr uint32_t kColorValueMask = 0x00FFFFFF;
inline constexpr uint32_t kColorDefault = 0x00000000;
inline constexpr uint32_t kColorNamed = 0x02000000;
inline constexpr uint32_t kColorPalette = 0x04000000;
inline constexpr uint32_t kColorRgb = 0x06000000;

inline constexpr uint32_t kFlagBold = 0x01;
inline constexpr uint32_t kFlagFaint = 0x02;
inline constexpr uint32_t kFlagItalic = 0x04;
inline constexpr uint32_t kFlagUnderline = 0x08;
inline constexpr uint32_t kFlagBlink = 0x10;
inline constexpr uint32_t kFlagInverse = 0x20;
inline constexpr uint32_t kFlagInvisible = 0x40;
inline constexpr uint32_t kFlagStrikethrough = 0x80;

inline constexpr uint32_t kCodePointMask = 0x1FFFFF;
inline constexpr int kWidthShift = 22;

constexpr uint32_t colorKind(uint32_t colorWord) {
    return colorWord & kColorKindMask;
}
constexpr uint32_t colorValue(uint32_t colorWord) {
    return colorWord & kColorValueMask;
}

constexpr uint32_t makeContent(char32_t codePoint, int width) {
    return (static_cast<uint32_t>(codePoint) & kCodePointMask) |
           (static_cast<uint32_t>(width) << kWidthShift);
}
constexpr char32_t contentCodePoint(uint32_t content) {
    return content & kCodePointMask;
}
constexpr int contentWidth(uint32_t content) {
    return static_cast<int>(content >> kWidthShift);
}

// A detached copy of one cell. Readers reuse one for a whole line (BufferLine::getCellData
// fills it in place).
struct CellData {
    uint32_t foreground = 0;
    uint32_t background = 0;
    uint32_t flags = 0;
    uint32_t content = 0;

    static constexpr CellData empty() { return {}; }

    // Jenkins one-at-a-time over the four words in 29-bit arithmetic: equal cells hash
    // alike, which is all the glyph cache that keys on it needs.
    uint32_t getHash() const;
    // "CellData{foreground: <n>, background: <n>, flags: <n>, content: <n>}"
    std::string toString() const;

    friend bool operator==(const CellData&, const CellData&) = default;
};

}  // namespace vantle

#pragma once
// libvterm as the reference emulator of the differential tests, and the common form in
// which its screen and ours are compared: per cell the character, the attributes both
// emulators keep (bold, italic, underline, blink, inverse, strikethrough) and the two
// colours as default, index or RGB. Faint and invisible are left out: libvterm keeps
// neither. Only what a cell shows is compared: a blank and an empty cell are the same, a
// blank shows its background, underline and strikethrough but not bold, italic or blink,
// and its foreground only when inverse; the right half of a wide character shows nothing
// of its own (libvterm leaves stale attributes there). Where a narrow character overwrote
// the left half of a wide one, libvterm keeps the right half without its character; that
// orphan shows as a blank and matches any blank of ours.

#include "vantle/cursor_style.h"
#include "vantle/terminal.h"

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace vantle::test_support {

struct ColorView {
    enum class Kind : uint8_t { standard, indexed, rgb };
    Kind kind = Kind::standard;
    uint32_t value = 0;

    friend bool operator==(const ColorView&, const ColorView&) = default;
};

// The characters of the right half of a wide character and of an orphaned right half.
inline constexpr char32_t kRightHalf = 0xFFFFFFFF;
inline constexpr char32_t kOrphanedRightHalf = 0xFFFFFFFE;

struct CellView {
    char32_t character = 0;  // 0 for a blank or an empty cell, kRightHalf for a right half
    uint32_t flags = 0;      // our flag bits
    ColorView foreground;
    ColorView background;

    friend bool operator==(const CellView&, const CellView&) = default;
};

// Equal, or an orphaned right half against a blank.
bool sameShown(const CellView& ours, const CellView& reference);

// The attribute bits both emulators keep.
inline constexpr uint32_t kComparedFlags =
    kFlagBold | kFlagItalic | kFlagUnderline | kFlagBlink | kFlagInverse | kFlagStrikethrough;

ColorView colorView(uint32_t colorWord);
CellView cellView(const Terminal& terminal, int row, int column);
// The pen as the cells it writes would show it.
CellView penView(const CursorStyle& pen);
std::string describe(const CellView& cell);

class ReferenceTerminal {
public:
    ReferenceTerminal(int cols, int rows);
    ReferenceTerminal(const ReferenceTerminal&) = delete;
    ReferenceTerminal& operator=(const ReferenceTerminal&) = delete;
    ~ReferenceTerminal();

    // UTF-8 host output.
    void write(std::string_view bytes);

    int cols() const { return _cols; }
    int rows() const { return _rows; }
    CellView cell(int row, int column) const;
    CellView pen() const;
    int cursorRow() const;
    int cursorColumn() const;
    bool cursorVisible() const { return _cursorVisible; }
    bool altScreen() const { return _altScreen; }

private:
    static int setTermProp(int prop, void* value, void* user);

    int _cols;
    int _rows;
    VTerm* _vterm;
    VTermScreen* _screen;
    VTermState* _state;
    bool _cursorVisible = true;
    bool _altScreen = false;
};

}  // namespace vantle::test_support

/*
 * Brings a cell of our terminal and a cell of libvterm into one CellView form, which sameShown
 * compares. Both cellView and ReferenceTerminal::cell finish in shown, so a change to its rules
 * for blanks moves both sides together. Host output enters through write; cells, pen and cursor
 * position are then asked of libvterm on each call, while cursor visibility and the buffer in use
 * are kept from its property callback.
 */
#include "support/reference_terminal.h"

#include "vantle/unicode_width.h"

#include <vterm.h>

#include <cstdio>

namespace vantle::test_support {
namespace {

// The default test comes first because libvterm marks a default with extra bits on a colour that
// is still indexed or RGB; tested later, a default would come out as a fixed colour.
ColorView colorView(const VTermColor& color) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color)) {
        return {};
    }
    if (VTERM_COLOR_IS_INDEXED(&color)) {
        return {ColorView::Kind::indexed, color.indexed.idx};
    }
    return {ColorView::Kind::rgb,
            uint32_t{color.rgb.red} << 16 | uint32_t{color.rgb.green} << 8 | color.rgb.blue};
}

// The cell as it shows.
CellView shown(char32_t character, uint32_t flags, ColorView foreground, ColorView background) {
    if (character == kRightHalf) {
        return {kRightHalf, 0, {}, {}};
    }
    if (character != 0 && character != U' ') {
        return {character, flags & kComparedFlags, foreground, background};
    }
    // A space with bold, underline and foreground index 1 becomes character 0 with underline alone
    // and the default foreground. With inverse added, index 1 stays, since it then fills the cell.
    const uint32_t blankFlags = flags & (kFlagUnderline | kFlagInverse | kFlagStrikethrough);
    return {0, blankFlags, (blankFlags & kFlagInverse) ? foreground : ColorView{}, background};
}

std::string describe(const ColorView& color) {
    char text[16];
    switch (color.kind) {
        case ColorView::Kind::standard:
            return "default";
        case ColorView::Kind::indexed:
            std::snprintf(text, sizeof text, "index %u", static_cast<unsigned>(color.value));
            return text;
        case ColorView::Kind::rgb:
            std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(color.value));
            return text;
    }
    return "";
}

}  // namespace

ColorView colorView(uint32_t colorWord) {
    const uint32_t value = vantle::colorValue(colorWord);
    switch (colorKind(colorWord)) {
        // libvterm has one kind of index, so named colour 1 and palette colour 1 both become index
        // 1 and compare equal.
        case kColorNamed:
        case kColorPalette:
            return {ColorView::Kind::indexed, value};
        case kColorRgb:
            return {ColorView::Kind::rgb, value};
        default:
            return {};
    }
}

CellView cellView(const Terminal& terminal, int row, int column) {
    const Buffer& buffer = terminal.buffer();
    const BufferLine& line = buffer.lines()[buffer.scrollBack() + row];
    return shown(line.isPlaceholder(column) ? kRightHalf : line.codePoint(column),
                 line.flags(column), colorView(line.foreground(column)),
                 colorView(line.background(column)));
}

CellView penView(const CursorStyle& pen) {
    // This bypasses shown, which would take character 0 for a blank and drop bold, italic, blink
    // and, unless inverse, the foreground.
    return {0, pen.flags & kComparedFlags, colorView(pen.foreground), colorView(pen.background)};
}

std::string describe(const CellView& cell) {
    std::string text = "'";
    if (cell.character == 0) {
        text += " ";
    } else if (cell.character == kRightHalf) {
        text += "right half";
    } else if (cell.character == kOrphanedRightHalf) {
        text += "orphaned right half";
    } else if (cell.character < 0x80) {
        text.push_back(static_cast<char>(cell.character));
    } else {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cell.character));
        text += code;
    }
    char flags[8];
    std::snprintf(flags, sizeof flags, "%02X", static_cast<unsigned>(cell.flags));
    return text + "' flags " + flags + " fg " + describe(cell.foreground) + " bg " +
           describe(cell.background);
}

ReferenceTerminal::ReferenceTerminal(int cols, int rows)
    : _cols(cols), _rows(rows), _vterm(vterm_new(rows, cols)) {
    vterm_set_utf8(_vterm, 1);
    _screen = vterm_obtain_screen(_vterm);
    _state = vterm_obtain_state(_vterm);
    // libvterm keeps the pointer to the callbacks, not a copy, so they must outlive the terminal;
    // one static set serves every instance.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            return setTermProp(prop, value, user);
        };
        return c;
    }();
    // Set before the reset, so that properties the reset reports already arrive here. libvterm
    // holds on to this pointer, so the object must stay at its address.
    vterm_screen_set_callbacks(_screen, &callbacks, this);
    // Without this, libvterm has no second buffer and refuses the switch to the alternate screen.
    vterm_screen_enable_altscreen(_screen, 1);
    vterm_screen_reset(_screen, 1);
}

ReferenceTerminal::~ReferenceTerminal() {
    vterm_free(_vterm);
}

int ReferenceTerminal::setTermProp(int prop, void* value, void* user) {
    auto* self = static_cast<ReferenceTerminal*>(user);
    const auto* v = static_cast<const VTermValue*>(value);
    if (prop == VTERM_PROP_CURSORVISIBLE) {
        self->_cursorVisible = v->boolean;
    } else if (prop == VTERM_PROP_ALTSCREEN) {
        self->_altScreen = v->boolean;
    }
    return 1;
}

void ReferenceTerminal::write(std::string_view bytes) {
    vterm_input_write(_vterm, bytes.data(), bytes.size());
}

// Argument order matters: the orphan is looked for in the reference alone, and our cell then needs
// just character 0, whatever its background and flags.
bool sameShown(const CellView& ours, const CellView& reference) {
    return ours == reference || (reference.character == kOrphanedRightHalf && ours.character == 0);
}

CellView ReferenceTerminal::cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(_screen, VTermPos{row, column}, &cell);
    // libvterm marks a right half with all bits set, the value of kRightHalf. If a wide character
    // in columns 4 and 5 has column 4 overwritten by a narrow one, column 5 keeps the mark but its
    // left neighbour has width 1, so it is an orphan.
    if (cell.chars[0] == kRightHalf) {
        VTermScreenCell left{};
        // libvterm keeps the width of a wide character that a narrow one overwrote.
        if (column == 0 || !vterm_screen_get_cell(_screen, VTermPos{row, column - 1}, &left) ||
            unicodeWidth11.wcwidth(static_cast<int>(left.chars[0])) != 2) {
            return {kOrphanedRightHalf, 0, {}, {}};
        }
    }
    uint32_t flags = 0;
    flags |= cell.attrs.bold ? kFlagBold : 0;
    flags |= cell.attrs.italic ? kFlagItalic : 0;
    // Underline is a number in libvterm, so a double or curly one also counts as the one flag.
    flags |= cell.attrs.underline ? kFlagUnderline : 0;
    flags |= cell.attrs.blink ? kFlagBlink : 0;
    flags |= cell.attrs.reverse ? kFlagInverse : 0;
    flags |= cell.attrs.strike ? kFlagStrikethrough : 0;
    return shown(cell.chars[0], flags, colorView(cell.fg), colorView(cell.bg));
}

CellView ReferenceTerminal::pen() const {
    VTermValue value{};
    uint32_t flags = 0;
    // VTermValue is a union, so each attribute must be read through its own member: boolean for
    // these, number for underline, color for the two colours.
    const std::pair<VTermAttr, uint32_t> attributes[] = {
        {VTERM_ATTR_BOLD, kFlagBold},
        {VTERM_ATTR_ITALIC, kFlagItalic},
        {VTERM_ATTR_BLINK, kFlagBlink},
        {VTERM_ATTR_REVERSE, kFlagInverse},
        {VTERM_ATTR_STRIKE, kFlagStrikethrough},
    };
    for (const auto& [attribute, flag] : attributes) {
        vterm_state_get_penattr(_state, attribute, &value);
        flags |= value.boolean ? flag : 0;
    }
    vterm_state_get_penattr(_state, VTERM_ATTR_UNDERLINE, &value);
    flags |= value.number != 0 ? kFlagUnderline : 0;
    CellView pen{0, flags, {}, {}};
    vterm_state_get_penattr(_state, VTERM_ATTR_FOREGROUND, &value);
    pen.foreground = colorView(value.color);
    vterm_state_get_penattr(_state, VTERM_ATTR_BACKGROUND, &value);
    pen.background = colorView(value.color);
    return pen;
}

int ReferenceTerminal::cursorRow() const {
    VTermPos position{};
    vterm_state_get_cursorpos(_state, &position);
    return position.row;
}

// While a wrap is pending libvterm leaves the cursor in the last column, so a filled row of 80
// gives 79.
int ReferenceTerminal::cursorColumn() const {
    VTermPos position{};
    vterm_state_get_cursorpos(_state, &position);
    return position.col;
}

}  // namespace vantle::test_support

/*
 * Applies the codes of an SGR sequence to the handler's pen, the style kept in CursorStyle. Most
 * codes are one lookup in a table indexed by code, which is filled at compile time from a shorter
 * list of ranges. Codes with arguments are caught before that lookup: 38 and 48 take a colour
 * either from their own colon-separated subparameters or from the parameters after them, and 4 may
 * carry an underline style. Codes take effect from left to right, so a later one can override an
 * earlier one.
 */
#include "vantle/escape_parser.h"

#include <array>
#include <cstdint>
#include <span>

namespace vantle {
namespace {

using SgrAction = void (*)(CursorStyle& pen, int code);

// Both ends are inclusive. The action receives the code itself so that one entry can serve a whole
// range: 34 gives named colour 34 - 30 = 4, and 94 gives 94 - 82 = 12, which places 90 to 97 at 8
// to 15, right after the first eight.
struct SgrRange {
    int first;
    int last;
    SgrAction action;
};

// clang-format off
constexpr SgrRange kSgrRanges[] = {
    {0,   0,   [](CursorStyle& pen, int) { pen.reset(); }},
    {1,   1,   [](CursorStyle& pen, int) { pen.setBold(); }},
    {2,   2,   [](CursorStyle& pen, int) { pen.setFaint(); }},
    {3,   3,   [](CursorStyle& pen, int) { pen.setItalic(); }},
    {4,   4,   [](CursorStyle& pen, int) { pen.setUnderline(); }},
    {5,   5,   [](CursorStyle& pen, int) { pen.setBlink(); }},
    {7,   7,   [](CursorStyle& pen, int) { pen.setInverse(); }},
    {8,   8,   [](CursorStyle& pen, int) { pen.setInvisible(); }},
    {9,   9,   [](CursorStyle& pen, int) { pen.setStrikethrough(); }},
    {21,  21,  [](CursorStyle& pen, int) { pen.unsetBold(); }},
    {22,  22,  [](CursorStyle& pen, int) { pen.unsetBold(); pen.unsetFaint(); }},  // normal
    {23,  23,  [](CursorStyle& pen, int) { pen.unsetItalic(); }},
    {24,  24,  [](CursorStyle& pen, int) { pen.unsetUnderline(); }},
    {25,  25,  [](CursorStyle& pen, int) { pen.unsetBlink(); }},
    {27,  27,  [](CursorStyle& pen, int) { pen.unsetInverse(); }},
    {28,  28,  [](CursorStyle& pen, int) { pen.unsetInvisible(); }},
    {29,  29,  [](CursorStyle& pen, int) { pen.unsetStrikethrough(); }},
    {30,  37,  [](CursorStyle& pen, int code) { pen.foreground = kColorNamed | (code - 30); }},
    {39,  39,  [](CursorStyle& pen, int) { pen.resetForegroundColor(); }},
    {40,  47,  [](CursorStyle& pen, int code) { pen.background = kColorNamed | (code - 40); }},
    {49,  49,  [](CursorStyle& pen, int) { pen.resetBackgroundColor(); }},
    {90,  97,  [](CursorStyle& pen, int code) { pen.foreground = kColorNamed | (code - 82); }},
    {100, 107, [](CursorStyle& pen, int code) { pen.background = kColorNamed | (code - 92); }},
};
// clang-format on

// Codes without an entry (6, 10 to 20, 26, 50 to 89, 98, 99, above 107) change nothing;
// 38 and 48 read the parameters after them and are handled apart.
constexpr int kSgrCodeCount = 108;

// Codes outside the ranges keep a null action, which the caller tests for. A range reaching past
// kSgrCodeCount would index outside the array and fail to compile, so a higher code needs a larger
// count too.
constexpr std::array<SgrAction, kSgrCodeCount> buildSgrTable() {
    std::array<SgrAction, kSgrCodeCount> table{};
    for (const SgrRange& range : kSgrRanges) {
        for (int code = range.first; code <= range.last; ++code) {
            table[code] = range.action;
        }
    }
    return table;
}

constexpr std::array<SgrAction, kSgrCodeCount> kSgrTable = buildSgrTable();

// A colour word holds 0..255 per component and the palette has 256 entries.
uint32_t component(int value) {
    // Values outside the range wrap and are not clamped: 256 becomes 0 and 300 becomes 44.
    return static_cast<uint32_t>(value) & 0xFF;
}

void setPalette(CursorStyle& pen, bool foreground, int index) {
    if (foreground) {
        pen.setForegroundColor256(component(index));
    } else {
        pen.setBackgroundColor256(component(index));
    }
}

void setRgb(CursorStyle& pen, bool foreground, int r, int g, int b) {
    if (foreground) {
        pen.setForegroundColorRgb(component(r), component(g), component(b));
    } else {
        pen.setBackgroundColorRgb(component(r), component(g), component(b));
    }
}

// 38:5:n, 38:2:r:g:b and 38:2:<colour space>:r:g:b (the colour space, often empty, is
// skipped). Any other form sets nothing.
void applyColonColor(CursorStyle& pen, bool foreground, std::span<const int> subs) {
    if (subs.size() >= 2 && subs[0] == 5) {
        setPalette(pen, foreground, subs[1]);
    } else if (subs.size() >= 5 && subs[0] == 2) {
        setRgb(pen, foreground, subs[2], subs[3], subs[4]);
    } else if (subs.size() == 4 && subs[0] == 2) {
        setRgb(pen, foreground, subs[1], subs[2], subs[3]);
    }
}

// 4:0 is no underline, 4:1 to 4:5 are underline styles; a cell has one underline bit.
void applyUnderlineStyle(CursorStyle& pen, int style) {
    if (style == 0) {
        pen.unsetUnderline();
    } else if (style <= 5) {
        pen.setUnderline();
    }
}

}  // namespace

void EscapeParser::_csiHandleSgr() {
    CursorStyle& pen = _handler.cursorStyle();
    // A sequence without parameters acts like code 0.
    if (_csi.count == 0) {
        pen.reset();
        return;
    }
    for (int i = 0; i < _csi.count; ++i) {
        const Parameter& parameter = _csi.params[i];
        const int code = parameter.value;
        const std::span<const int> subs(&_csi.subs[parameter.firstSub],
                                        static_cast<size_t>(parameter.subCount));
        if (code == 38 || code == 48) {
            const bool foreground = code == 38;
            // The colon form carries its whole colour inside one parameter, so the parameters
            // after it are left to be read as codes of their own.
            if (!subs.empty()) {
                applyColonColor(pen, foreground, subs);
                continue;
            }
            // 38;5;n and 38;2;r;g;b: a form cut short ends the sequence; an unknown
            // selector sets nothing and is read as the next code.
            const int remaining = _csi.count - i - 1;
            // The count excludes the 38 or 48 itself. Returning keeps the changes that earlier
            // codes have already made to the pen.
            if (remaining < 1) {
                return;
            }
            const int selector = _csi.params[i + 1].value;
            if (selector == 5) {
                if (remaining < 2) {
                    return;
                }
                setPalette(pen, foreground, _csi.params[i + 2].value);
                // Skips the selector and the index; the loop then steps to the next code. In
                // 38;5;196;1 the code 38 is at 0, i becomes 2 here and 3 in the loop, and the 1
                // there sets bold.
                i += 2;
            } else if (selector == 2) {
                if (remaining < 4) {
                    return;
                }
                setRgb(pen, foreground, _csi.params[i + 2].value, _csi.params[i + 3].value,
                       _csi.params[i + 4].value);
                i += 4;
            }
            continue;
        }
        // Has to come before the table lookup, where 4:0 would turn the underline on.
        if (code == 4 && !subs.empty()) {
            applyUnderlineStyle(pen, subs[0]);
            continue;
        }
        // The code comes from the input and may lie above the table, so the bound is tested before
        // the table is read.
        if (code < kSgrCodeCount && kSgrTable[code] != nullptr) {
            kSgrTable[code](pen, code);
        }
    }
}

}  // namespace vantle

#pragma once
// The pen: the style part of a cell (its first three words, in cell format), copied into
// every cell that a write or an erase touches.

#include "vantle/cell.h"

#include <cstdint>

namespace vantle {

struct CursorStyle {
    uint32_t foreground = 0;
    uint32_t background = 0;
    uint32_t flags = 0;

    void setBold() { flags |= kFlagBold; }
    void setFaint() { flags |= kFlagFaint; }
    void setItalic() { flags |= kFlagItalic; }
    void setUnderline() { flags |= kFlagUnderline; }
    void setBlink() { flags |= kFlagBlink; }
    void setInverse() { flags |= kFlagInverse; }
    void setInvisible() { flags |= kFlagInvisible; }
    void setStrikethrough() { flags |= kFlagStrikethrough; }
    void unsetBold() { flags &= ~kFlagBold; }
    void unsetFaint() { flags &= ~kFlagFaint; }
    void unsetItalic() { flags &= ~kFlagItalic; }
    void unsetUnderline() { flags &= ~kFlagUnderline; }
    void unsetBlink() { flags &= ~kFlagBlink; }
    void unsetInverse() { flags &= ~kFlagInverse; }
    void unsetInvisible() { flags &= ~kFlagInvisible; }
    void unsetStrikethrough() { flags &= ~kFlagStrikethrough; }

    // The arguments are not masked: callers pass indexes and components 0..255 (an
    // out-of-range value would spill into the colour-kind bits).
    void setForegroundColor256(uint32_t index) { foreground = kColorPalette | index; }
    void setForegroundColorRgb(uint32_t r, uint32_t g, uint32_t b) {
        foreground = kColorRgb | r << 16 | g << 8 | b;
    }
    void resetForegroundColor() { foreground = kColorDefault; }
    void setBackgroundColor256(uint32_t index) { background = kColorPalette | index; }
    void setBackgroundColorRgb(uint32_t r, uint32_t g, uint32_t b) {
        background = kColorRgb | r << 16 | g << 8 | b;
    }
    void resetBackgroundColor() { background = kColorDefault; }
    void reset() { *this = CursorStyle{}; }

    friend bool operator==(const CursorStyle&, const CursorStyle&) = default;
};

}  // namespace vantle

#pragma once
// What a screen buffer reads from its terminal at every use: the grid size, the current
// pen and the three modes that change how it writes. The terminal owns one (or is one)
// and shares it between its main and alternate buffer.

#include "vantle/cursor_style.h"

namespace vantle {

// The widest grid a buffer is made for; rows are bounded by the buffer's maxLines.
inline constexpr int kMaxViewWidth = 2048;

struct TerminalContext {
    // Kept by the terminal within 1..kMaxViewWidth and 1..maxLines (Buffer::clampViewWidth
    // and clampViewHeight), so that a host's resize cannot make a buffer grow beyond them.
    int viewWidth = 80;
    int viewHeight = 24;
    // Copied into every cell that a write or an erase touches.
    CursorStyle pen;
    // New-line mode: a line feed also returns to column 0.
    bool lineFeedMode = false;
    // Insert mode: a written character shifts the rest of its row right.
    bool insertMode = false;
    // Cursor rows are relative to the scroll region.
    bool originMode = false;
    // A character written past the last column goes to the next row, which is marked as a
    // soft-wrapped continuation; without it the character replaces the last column.
    bool autoWrapMode = true;
};

}  // namespace vantle

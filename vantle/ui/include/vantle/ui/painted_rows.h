#pragma once
// What the render object last put on screen, line by line, so that a frame repaints only
// the lines that changed: a line's cells and marks, and the cursor and selection drawn on
// it. Everything that moves or restyles every line at once (scrolling, a new size or
// cell size, a new theme or style, composing text) is the frame's look; when the look
// changes, nothing painted before counts.

#include "vantle/buffer_line.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantle {

// What is drawn over one line's cells: the cursor and the selected columns.
struct LineDecoration {
    int cursorColumn = -1;  // -1: no cursor on this line
    bool cursorFocused = false;
    int selectionStart = -1;  // -1: nothing selected on this line
    int selectionEnd = -1;

    friend bool operator==(const LineDecoration&, const LineDecoration&) = default;
};

// Whatever places or styles all lines together.
struct FrameLook {
    QSize size;
    QSizeF cellSize;
    int scrollOffset = 0;
    double topInset = 0;
    int columns = 0;
    uint64_t appearance = 0;  // bumped on every theme, style, scale or font change
    std::optional<QString> composingText;

    friend bool operator==(const FrameLook&, const FrameLook&) = default;
};

class PaintedRows {
public:
    // True when the look is that of the last paint; otherwise every line counts as unpainted.
    bool hasLook(const FrameLook& look) const { return _look && *_look == look; }
    // Starts over with a new look: nothing is painted yet.
    void setLook(const FrameLook& look);

    // True when line `index` was painted as it is now.
    bool matches(int index, const BufferLine& line, const LineDecoration& decoration) const;
    void record(int index, const BufferLine& line, const LineDecoration& decoration);

private:
    struct Row {
        bool painted = false;
        std::vector<uint32_t> cells;
        std::u32string marks;
        LineDecoration decoration;
    };

    static void marksOf(const BufferLine& line, std::u32string& into);

    std::optional<FrameLook> _look;
    std::vector<Row> _rows;  // by line index
    mutable std::u32string _scratch;
};

}  // namespace vantle

#pragma once
// What a terminal view should show, cell by cell, for comparing with a screenshot through
// screen_check.h: where the screen's cells lie in the view's window and, per row, a mark
// per cell: '#' a glyph, 'W' the left half of a wide glyph, '.' blank, '-' left out of the
// comparison (the cursor cell, an underlined blank, the right half of a wide character).

#include "vantle/terminal.h"
#include "vantle/ui/terminal_view.h"

#include <QPointF>
#include <QSizeF>

#include <string>
#include <vector>

namespace vantle::screen_check {

struct CellDump {
    QPointF origin;  // the top-left of the screen's first row, in the window
    QSizeF cell;
    int columns = 0;
    int rows = 0;
    std::vector<std::string> masks;
    std::vector<std::string> texts;
};

inline char cellMark(const Buffer& buffer, const BufferLine& line, int lineIndex, int column) {
    if (lineIndex == buffer.absoluteCursorY() && column == buffer.cursorX()) {
        return '-';
    }
    if (column >= line.length()) {
        return '.';
    }
    if (line.isPlaceholder(column)) {
        return '-';
    }
    const char32_t codePoint = line.codePoint(column);
    if (codePoint == 0 || codePoint == U' ') {
        return line.flags(column) & kFlagUnderline ? '-' : '.';
    }
    return line.width(column) == 2 ? 'W' : '#';
}

inline CellDump dumpCells(const TerminalView& view, const Terminal& terminal) {
    const TerminalRenderer& renderer = view.renderTerminal();
    const Buffer& buffer = terminal.buffer();
    CellDump dump;
    dump.cell = renderer.cellSize();
    dump.origin = QPointF(renderer.mapTo(view.window(), QPoint(0, 0))) +
                  QPointF(0, buffer.scrollBack() * dump.cell.height() + renderer.padding().top() -
                                 renderer.scrollOffset());
    dump.columns = terminal.viewWidth();
    dump.rows = terminal.viewHeight();
    for (int row = 0; row < dump.rows; ++row) {
        const int index = buffer.scrollBack() + row;
        const BufferLine& line = buffer.lines()[index];
        std::string mask;
        for (int column = 0; column < dump.columns; ++column) {
            mask.push_back(cellMark(buffer, line, index, column));
        }
        dump.masks.push_back(mask);
        dump.texts.push_back(line.toString());
    }
    return dump;
}

}  // namespace vantle::screen_check

/*
 * Erases, inserts and deletes at the cursor, filling freed cells with the terminal's current pen.
 * View rows become indexes into _lines by adding scrollBack(). Column ranges exclude their end and
 * go to BufferLine, which clamps them and clears split wide characters; inserting and deleting
 * rows goes through scrollRows.
 */
#include "vantle/buffer.h"

#include <algorithm>
#include <cstdint>

namespace vantle {

void Buffer::eraseRow(int row) {
    BufferLine& line = _lines[scrollBack() + row];
    // The row no longer continues the one above, so copied text gets a line break before it.
    line.setWrapped(false);
    line.eraseRange(0, viewWidth(), _terminal.pen);
}

void Buffer::eraseDisplay() {
    for (int row = 0; row < viewHeight(); ++row) {
        eraseRow(row);
    }
}

void Buffer::eraseDisplayFromCursor() {
    eraseLineFromCursor();
    for (int row = _cursorY + 1; row < viewHeight(); ++row) {
        eraseRow(row);
    }
}

void Buffer::eraseDisplayToCursor() {
    eraseLineToCursor();
    for (int row = 0; row < _cursorY; ++row) {
        eraseRow(row);
    }
}

void Buffer::eraseLine() {
    eraseRow(_cursorY);
}

void Buffer::eraseLineFromCursor() {
    BufferLine& line = currentLine();
    line.setWrapped(false);
    line.eraseRange(_cursorColumn, viewWidth(), _terminal.pen);
}

void Buffer::eraseLineToCursor() {
    BufferLine& line = currentLine();
    line.setWrapped(false);
    // The end is exclusive, so + 1 takes in the cursor's own cell.
    line.eraseRange(0, _cursorColumn + 1, _terminal.pen);
}

void Buffer::eraseChars(int n) {
    // Clamping first keeps the sum below from overflowing on a huge n.
    const int count = std::clamp(n, 0, viewWidth());
    currentLine().eraseRange(_cursorColumn, _cursorColumn + count, _terminal.pen);
}

void Buffer::insertBlankChars(int n) {
    currentLine().insertCells(_cursorColumn, n, _terminal.pen);
}

void Buffer::deleteChars(int n) {
    const int start = std::clamp(_cursorColumn, 0, viewWidth());
    // With 80 columns, the cursor at 78 and n = 5, only two cells are removed.
    currentLine().removeCells(start, std::min(n, viewWidth() - start), _terminal.pen);
}

void Buffer::insertLines(int n) {
    // Outside the margins nothing happens, and the cursor keeps its column.
    if (!isInVerticalMargin()) {
        return;
    }
    _cursorColumn = 0;
    scrollRows(_cursorY, _marginBottom, n, false);
}

void Buffer::deleteLines(int n) {
    if (!isInVerticalMargin()) {
        return;
    }
    _cursorColumn = 0;
    scrollRows(_cursorY, _marginBottom, n, true);
}

}  // namespace vantle

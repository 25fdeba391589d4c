#include "vantle/buffer.h"

#include "vantle/unicode_width.h"

#include <algorithm>
#include <cstdint>

namespace vantle {
namespace {

int clampToInt(int64_t value, int low, int high) {
    return static_cast<int>(std::clamp<int64_t>(value, low, high));
}

// C0 controls, DEL and C1 controls have no glyph: a write of one leaves no trace.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

Buffer::Buffer(TerminalContext& terminal, int maxLines, bool alternate)
    : _terminal(terminal), _alternate(alternate), _lines(maxLines) {
    for (int row = 0; row < viewHeight(); ++row) {
        _lines.push(_newEmptyLine());
    }
    resetVerticalMargins();
}

int Buffer::clampViewWidth(int width) {
    return std::clamp(width, 1, kMaxViewWidth);
}

int Buffer::clampViewHeight(int height) const {
    return std::clamp(height, 1, maxLines());
}

std::unique_ptr<BufferLine> Buffer::_newEmptyLine(int width) const {
    return std::make_unique<BufferLine>(width);
}

std::unique_ptr<BufferLine> Buffer::_nextLine() {
    if (auto line = _lines.takeOldestWhenFull()) {
        line->reset(viewWidth());
        return line;
    }
    return _newEmptyLine();
}

void Buffer::setCursor(int x, int y) {
    int64_t row = y;
    int lowest = viewHeight() - 1;
    if (_terminal.originMode) {
        row += _marginTop;
        lowest = _marginBottom;
    }
    _cursorColumn = std::clamp(x, 0, viewWidth() - 1);
    _cursorY = clampToInt(row, 0, lowest);
}

void Buffer::setCursorX(int x) {
    _cursorColumn = std::clamp(x, 0, viewWidth() - 1);
}

void Buffer::setCursorY(int y) {
    _cursorY = std::clamp(y, 0, viewHeight() - 1);
}

void Buffer::moveCursorX(int n) {
    _cursorColumn = clampToInt(int64_t{_cursorColumn} + n, 0, viewWidth() - 1);
}

void Buffer::moveCursorY(int n) {
    _cursorY = clampToInt(int64_t{_cursorY} + n, 0, viewHeight() - 1);
}

// Without a branch on the axis: a program's relative moves come in any order. The axis
// left alone is chosen with a mask, as the compiler turns a condition into a branch that
// skips the other axis's arithmetic, and that branch is guessed wrong every other move.
void Buffer::moveCursor(int dx, int dy) {
    const int column = clampToInt(int64_t{_cursorColumn} + dx, 0, viewWidth() - 1);
    const int row = clampToInt(int64_t{_cursorY} + dy, 0, viewHeight() - 1);
    const int keepColumn = -static_cast<int>(dx == 0);
    const int keepRow = -static_cast<int>(dy == 0);
    _cursorColumn = (column & ~keepColumn) | (_cursorColumn & keepColumn);
    _cursorY = (row & ~keepRow) | (_cursorY & keepRow);
}

void Buffer::cursorGoForward() {
    _cursorColumn = std::min(_cursorColumn + 1, viewWidth());
}

void Buffer::writeChar(char32_t codePoint) {
    char32_t c = _charset.translate(codePoint);
    if (c > 0x10FFFF) {
        c = 0xFFFD;
    }
    const int width = unicodeWidth11.wcwidth(static_cast<int>(c));
    if (width == 0) {
        if (!isControl(c)) {
            attachCombiningMark(c);
        }
        return;
    }
    const int columns = viewWidth();
    // A wide character that no longer fits wraps whole, as the host's own width count
    // expects, instead of leaving its right half at the start of the next row.
    if (_cursorColumn >= columns ||
        (width == 2 && _cursorColumn > 0 && _cursorColumn + 2 > columns)) {
        if (_terminal.autoWrapMode) {
            wrapToNextRow();
        } else {
            _cursorColumn = std::max(columns - width, 0);
        }
    }
    BufferLine& line = currentLine();
    const CursorStyle& pen = _terminal.pen;
    if (_terminal.insertMode) {
        line.insertCells(_cursorColumn, width, pen);
    }
    const int column = _cursorColumn;
    if (line.isPlaceholder(column)) {
        // Overwriting the right half of a wide character leaves no half character behind.
        line.setCell(column - 1, pen, 0);
    }
    line.setCell(column, pen, makeContent(c, width));
    if (width == 2 && column + 1 < columns) {
        line.setCell(column + 1, pen, 0);
    }
    _cellsWritten += width;
    // Without auto-wrap a character that reaches the last column keeps the cursor on it,
    // so that the next one replaces it.
    if (_terminal.autoWrapMode || column + width < columns) {
        _cursorColumn = std::min(column + width, columns);
    }
}

void Buffer::wrapToNextRow() {
    index();
    _cursorColumn = 0;
    currentLine().setWrapped(true);
}

void Buffer::attachCombiningMark(char32_t mark) {
    int base = std::min(_cursorColumn, viewWidth()) - 1;
    BufferLine& line = currentLine();
    if (line.isPlaceholder(base)) {
        --base;
    }
    if (base >= 0) {
        line.addCombiningMark(base, mark);
    }
}

void Buffer::lineFeed() {
    index();
    if (_terminal.lineFeedMode) {
        _cursorColumn = 0;
    }
}

void Buffer::index() {
    if (isInVerticalMargin()) {
        if (_cursorY != _marginBottom) {
            moveCursorY(1);
        } else if (_marginTop != 0 || _alternate) {
            scrollUp(1);
        } else {
            // The whole screen window moves down one line: its top row becomes the newest
            // scrollback line, the rows below the region keep their place. (The index is
            // taken once the oldest line may have made room.)
            auto line = _nextLine();
            _lines.insert(absoluteMarginBottom() + 1, std::move(line));
        }
        return;
    }
    // Outside the region nothing scrolls: on the last row below it the cursor stays.
    if (_cursorY < viewHeight() - 1) {
        moveCursorY(1);
    }
}

void Buffer::reverseIndex() {
    if (isInVerticalMargin() && _cursorY == _marginTop) {
        scrollDown(1);
    } else {
        moveCursorY(-1);
    }
}

void Buffer::scrollUp(int n) {
    scrollRows(_marginTop, _marginBottom, n, true);
}

void Buffer::scrollDown(int n) {
    scrollRows(_marginTop, _marginBottom, n, false);
}

void Buffer::scrollRows(int top, int bottom, int count, bool up) {
    const int k = std::clamp(count, 0, bottom - top + 1);
    if (k == 0) {
        return;
    }
    const int first = scrollBack() + top;
    const int end = scrollBack() + bottom + 1;
    _lines.rotate(first, up ? first + k : end - k, end);
    // The lines rotated into the vacated rows are the ones pushed out: emptied, they serve
    // as the new ones.
    const int blank = up ? end - k : first;
    for (int index = blank; index < blank + k; ++index) {
        _lines[index].reset(viewWidth());
    }
}

void Buffer::setVerticalMargins(int top, int bottom) {
    const int lowest = viewHeight() - 1;
    const int t = std::clamp(top, 0, lowest);
    const int b = std::clamp(bottom, 0, lowest);
    _marginTop = std::min(t, b);
    _marginBottom = b;
}

void Buffer::resetVerticalMargins() {
    _marginTop = 0;
    _marginBottom = viewHeight() - 1;
}

void Buffer::saveCursor() {
    _savedCursorX = _cursorColumn;
    _savedCursorY = _cursorY;
    _savedStyle = _terminal.pen;
    _charset.save();
}

void Buffer::restoreCursor() {
    _cursorColumn = std::min(_savedCursorX, viewWidth());
    _cursorY = std::min(_savedCursorY, viewHeight() - 1);
    _terminal.pen = _savedStyle;
    _charset.restore();
}

void Buffer::clear() {
    _lines.clear();
    for (int row = 0; row < viewHeight(); ++row) {
        _lines.push(_newEmptyLine());
    }
    ++_wholeChanges;
}

void Buffer::resetState() {
    resetVerticalMargins();
    _charset.reset();
    _savedCursorX = 0;
    _savedCursorY = 0;
    _savedStyle = CursorStyle{};
}

void Buffer::clearScrollback() {
    if (height() > viewHeight()) {
        _lines.trimStart(height() - viewHeight());
    }
}

}  // namespace vantle

// Painting, and working out which lines a frame has to repaint.
#include "vantle/ui/terminal_renderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantle {

// A running composition shows the cursor even while the terminal has its cursor mode off, because
// the composed text is laid out from the cursor position.
bool TerminalRenderer::cursorShown() const {
    return _forceCursorVisible || _terminal->cursorVisibleMode() ||
           (_composingText && !_composingText->isEmpty());
}

// A row's pixel height is taken as lineTop(index + 1) - lineTop(index), not as lineHeight(). With
// a line height of 17.5 and an offset of 0 the tops are 0, 17, 35 and 52, so rows are 17 or 18
// pixels tall and meet without gaps.
int TerminalRenderer::lineTop(int index) const {
    // Whole pixels, so that glyphs are not resampled between rows.
    return static_cast<int>(index * lineHeight() + lineOffset());
}

// Both indices are inclusive and clamped to the buffer, so callers may index lines() with them
// directly. With 20 pixel cells, a scroll offset of 105, a top padding of 5, no bottom padding and
// a height of 200, first is 100 / 20 = 5 and last is 305 / 20 = 15. An empty buffer has no valid
// index, hence the empty result.
std::optional<std::pair<int, int>> TerminalRenderer::visibleLines() const {
    const int lines = _terminal->buffer().height();
    if (lines == 0) {
        return std::nullopt;
    }
    const double cellHeight = lineHeight();
    const int first = static_cast<int>((scrollOffset() - _padding.top()) / cellHeight);
    const int last = static_cast<int>((scrollOffset() + height() + _padding.bottom()) / cellHeight);
    return std::pair{std::clamp(first, 0, lines - 1), std::clamp(last, 0, lines - 1)};
}

// Holds what affects the frame as a whole; a difference in it makes dirtyRegion() give up on
// single lines. The composing text belongs here and not in LineDecoration because it can wrap over
// several rows.
FrameLook TerminalRenderer::look() const {
    return {
        .size = size(),
        .cellSize = cellSize(),
        .scrollOffset = scrollOffset(),
        .topInset = _padding.top(),
        .columns = _terminal->viewWidth(),
        .appearance = _appearance,
        .composingText = _composingText,
    };
}

// Describes what is drawn over a line besides its own cells, so that a moved cursor, a focus
// change or a new selection marks the line as changed although its text is the same.
LineDecoration TerminalRenderer::decorationOf(
    int index, const std::optional<BufferRangeLine>& selection) const {
    LineDecoration decoration;
    const Buffer& buffer = _terminal->buffer();
    if (index == buffer.absoluteCursorY() && cursorShown()) {
        decoration.cursorColumn = buffer.cursorX();
        decoration.cursorFocused = _focusNode && _focusNode->hasFocus();
    }
    if (selection) {
        const BufferRangeLine range = selection->normalized();
        if (index >= range.begin.y && index <= range.end.y) {
            decoration.selectionStart = index == range.begin.y ? range.begin.x : 0;
            decoration.selectionEnd = index == range.end.y ? range.end.x : _terminal->viewWidth();
        }
    }
    return decoration;
}

// Compares the visible lines with what paintEvent() last recorded. It changes no records itself,
// so a line stays dirty until it has really been painted.
QRegion TerminalRenderer::dirtyRegion() {
    const auto visible = visibleLines();
    if (!visible) {
        return {};
    }
    // Records made under another look say nothing about the pixels needed now, so the whole widget
    // is repainted.
    if (!_paintedRows.hasLook(look())) {
        return QRegion(rect());
    }
    const auto [first, last] = *visible;
    const Buffer& buffer = _terminal->buffer();
    const auto selection = _controller->selection();
    std::vector<bool> changed(last - first + 1);
    for (int index = first; index <= last; ++index) {
        changed[index - first] =
            !_paintedRows.matches(index, buffer.lines()[index], decorationOf(index, selection));
    }
    // A neighbour is repainted with a changed line: glyphs, the cursor and the selection
    // are not cut at whole pixels and may reach a pixel into the next line's rows.
    QRegion region;
    for (int index = first; index <= last; ++index) {
        const int at = index - first;
        const bool dirty =
            changed[at] || (at > 0 && changed[at - 1]) || (index < last && changed[at + 1]);
        if (dirty) {
            region +=
                QRect(0, lineTop(index), width(), lineTop(index + 1) - lineTop(index)) & rect();
        }
    }
    return region;
}

void TerminalRenderer::paintEvent(QPaintEvent* event) {
    // Layout has to be settled before visibleLines() and look() read the geometry.
    if (_needsLayout) {
        performLayout();
    }
    const auto visible = visibleLines();
    if (!visible) {
        return;
    }
    const FrameLook current = look();
    // The records made at the end belong to this look. Without the update, dirtyRegion() would
    // keep answering with the whole widget.
    if (!_paintedRows.hasLook(current)) {
        _paintedRows.setLook(current);
    }
    const auto [first, last] = *visible;
    const double cellHeight = lineHeight();
    const QRect bounds = event->rect();
    // Every line that reaches into the region, and one more on either side, so that the
    // region ends up as a full repaint would leave it.
    const int from = std::max(
        first, static_cast<int>(std::floor((bounds.top() - lineOffset()) / cellHeight)) - 1);
    const int to = std::min(
        last, static_cast<int>(std::floor((bounds.bottom() - lineOffset()) / cellHeight)) + 1);

    QPainter canvas(this);
    const Buffer& buffer = _terminal->buffer();
    // The order matters, as each step draws over the one before: lines, composing text, cursor,
    // selection.
    for (int index = from; index <= to; ++index) {
        _painter.paintLine(canvas, QPointF(0, lineTop(index)), buffer.lines()[index]);
    }
    const int cursorLine = buffer.absoluteCursorY();
    // Tested against the visible lines and not against from and to, since composing text that
    // starts at the cursor can wrap into a repainted row further down.
    if (cursorLine >= first && cursorLine <= last) {
        if (_composingText && !_composingText->isEmpty()) {
            paintComposingText(canvas);
        }
        if (cursorShown()) {
            _painter.paintCursor(canvas, cursorOffset(), _focusNode && _focusNode->hasFocus());
        }
    }
    const auto selection = _controller->selection();
    if (selection) {
        paintSelection(canvas, *selection, from, to);
    }

    // Only a line painted whole counts as on screen: the painter is clipped to the region, and
    // QRegion::contains(QRect) holds for a band the region merely overlaps.
    const QRegion& region = event->region();
    for (int index = from; index <= to; ++index) {
        // Cutting the band to the widget lets a line that is half scrolled out count as whole once
        // its visible part is painted.
        const QRect band =
            QRect(0, lineTop(index), width(), lineTop(index + 1) - lineTop(index)) & rect();
        if (QRegion(band).subtracted(region).isEmpty()) {
            _paintedRows.record(index, buffer.lines()[index], decorationOf(index, selection));
        }
    }
}

void TerminalRenderer::paintSelection(QPainter& canvas, const BufferRangeLine& selection, int first,
                                      int last) {
    const QSizeF cell = cellSize();
    const int lines = _terminal->buffer().height();
    for (const BufferSegment& segment : selection.toSegments()) {
        // Stopping here relies on the segments running from top to bottom.
        if (segment.line >= lines || segment.line > last) {
            break;
        }
        if (segment.line < first) {
            continue;
        }
        // A segment without a start begins at column 0 and one without an end runs to the view's
        // width. With 8 pixel cells and 80 columns, a start of 5 and no end fills 600 pixels from
        // x = 40.
        const int start = segment.start.value_or(0);
        const int end = segment.end.value_or(_terminal->viewWidth());
        canvas.fillRect(QRectF(start * cell.width(), segment.line * cell.height() + lineOffset(),
                               (end - start) * cell.width(), cell.height()),
                        _painter.theme().selection);
    }
}

// Needs a non-empty _composingText, which paintEvent() checks before the call. The format's
// background covers the cells underneath.
void TerminalRenderer::paintComposingText(QPainter& canvas) {
    const QSizeF cell = cellSize();
    const QPointF cursor = cursorOffset();
    QTextCharFormat format;
    format.setForeground(_painter.resolveForegroundColor(_terminal->pen().foreground));
    format.setBackground(_painter.theme().background);
    format.setFontUnderline(true);
    QTextLayout layout(*_composingText,
                       _painter.textStyle().toTextStyle().font(_painter.textScaler()));
    layout.setFormats({{0, static_cast<int>(_composingText->size()), format}});
    // The text starts at the cursor and wraps to the start of the rows below it.
    layout.beginLayout();
    for (int row = 0;; ++row) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        const double x = row == 0 ? cursor.x() : 0;
        // The first row gets only what is left beside the cursor: 40 pixels for a cursor at 760 in
        // a width of 800. One cell is the minimum, even with the cursor at the right edge.
        line.setLineWidth(std::max(cell.width(), width() - x));
        // The text is centred in its cell row: a 16 pixel line in a 20 pixel cell starts 2 pixels
        // down.
        line.setPosition(
            QPointF(x, cursor.y() + row * cell.height() + (cell.height() - line.height()) / 2));
    }
    layout.endLayout();
    layout.draw(&canvas, QPointF(0, 0));
}

}  // namespace vantle

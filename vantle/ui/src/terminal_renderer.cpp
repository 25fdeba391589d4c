/*
 * Ties a terminal, its controller and a scroll bar to a widget, and decides when to lay out and
 * repaint. Changes go through markNeedsLayout() when sizes or scrolling may be affected, or
 * straight to scheduleFrame() when the looks alone change. Both lead to one timer, so a burst of
 * changes costs a single frame. The frame lays out if needed and then asks Qt to repaint the dirty
 * region. Layout fits the grid to the widget, then sets the scroll range, then reports the
 * cursor's place to the hook.
 */
#include "vantle/ui/terminal_renderer.h"

#include <QApplication>
#include <QResizeEvent>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vantle {
namespace {

// One display frame at 60 Hz.
constexpr qint64 kFrameIntervalMs = 16;

}  // namespace

TerminalRenderer::TerminalRenderer(Terminal& terminal, TerminalController& controller,
                                   QScrollBar& offset, QMarginsF padding, TextScaler textScaler,
                                   TerminalStyle textStyle, TerminalTheme theme, QWidget* focusNode,
                                   EditableRectHook onEditableRect,
                                   std::optional<QString> composingText, QWidget* parent)
    : QWidget(parent),
      _terminal(&terminal),
      _controller(&controller),
      _offset(&offset),
      _padding(padding),
      _focusNode(focusNode),
      _onEditableRect(std::move(onEditableRect)),
      _composingText(std::move(composingText)),
      _painter(textScaler, std::move(textStyle), std::move(theme)) {
    _frameTimer.setSingleShot(true);
    _frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&_frameTimer, &QTimer::timeout, this, &TerminalRenderer::frame);
    _terminal->addListener(*this);
    _controllerConnection = connect(_controller, &TerminalController::changed, this,
                                    &TerminalRenderer::markNeedsLayout);
    _offsetConnection =
        connect(_offset, &QScrollBar::valueChanged, this, &TerminalRenderer::onScroll);
    connect(qApp, &QApplication::focusChanged, this, &TerminalRenderer::onFocusChanged);
    connect(qApp, &QGuiApplication::fontDatabaseChanged, this, [this] {
        // New fonts can change what an unchanged style resolves to, so the caches are cleared
        // directly; setting the same style again would be ignored.
        _painter.clearFontCache();
        restyle();
    });
}

TerminalRenderer::~TerminalRenderer() {
    // The terminal holds a reference to this listener, so the terminal must still be alive here.
    _terminal->removeListener(*this);
}

void TerminalRenderer::setTerminal(Terminal& terminal) {
    if (&terminal == _terminal) {
        return;
    }
    _terminal->removeListener(*this);
    _terminal = &terminal;
    _terminal->addListener(*this);
    // The new terminal is given the known grid here, because updateViewportSize() skips a grid
    // equal to the last one and would leave the terminal at its old size.
    if (_viewportSize) {
        const QSizeF cell = cellSize();
        _terminal->resize(_viewportSize->columns, _viewportSize->rows, qRound(cell.width()),
                          qRound(cell.height()));
    }
    markNeedsLayout();
}

void TerminalRenderer::setController(TerminalController& controller) {
    if (&controller == _controller) {
        return;
    }
    // Without this the former controller would go on triggering layouts here.
    disconnect(_controllerConnection);
    _controller = &controller;
    _controllerConnection = connect(_controller, &TerminalController::changed, this,
                                    &TerminalRenderer::markNeedsLayout);
    markNeedsLayout();
}

void TerminalRenderer::setOffset(QScrollBar& offset) {
    if (&offset == _offset) {
        return;
    }
    disconnect(_offsetConnection);
    _offset = &offset;
    _offsetConnection =
        connect(_offset, &QScrollBar::valueChanged, this, &TerminalRenderer::onScroll);
    markNeedsLayout();
}

void TerminalRenderer::setPadding(QMarginsF padding) {
    if (padding == _padding) {
        return;
    }
    _padding = padding;
    markNeedsLayout();
}

void TerminalRenderer::setTextStyle(const TerminalStyle& textStyle) {
    if (textStyle == _painter.textStyle()) {
        return;
    }
    _painter.setTextStyle(textStyle);
    restyle();
}

void TerminalRenderer::setTextScaler(const TextScaler& textScaler) {
    if (textScaler.scaleFactor == _painter.textScaler().scaleFactor) {
        return;
    }
    _painter.setTextScaler(textScaler);
    restyle();
}

void TerminalRenderer::setTheme(const TerminalTheme& theme) {
    if (theme == _painter.theme()) {
        return;
    }
    _painter.setTheme(theme);
    // A theme leaves the cell size alone, so a repaint is enough and no layout is requested.
    ++_appearance;
    scheduleFrame();
}

void TerminalRenderer::setFocusNode(QWidget* focusNode) {
    if (focusNode == _focusNode) {
        return;
    }
    _focusNode = focusNode;
    scheduleFrame();
}

void TerminalRenderer::setOnEditableRect(EditableRectHook onEditableRect) {
    _onEditableRect = std::move(onEditableRect);
    // Layout is what calls the hook, so this gets the rectangle to the new hook at the next frame.
    markNeedsLayout();
}

void TerminalRenderer::setComposingText(std::optional<QString> composingText) {
    if (composingText == _composingText) {
        return;
    }
    _composingText = std::move(composingText);
    scheduleFrame();
}

void TerminalRenderer::setFitTerminalToView(bool fit) {
    if (fit == _fitTerminalToView) {
        return;
    }
    _fitTerminalToView = fit;
    markNeedsLayout();
}

void TerminalRenderer::setForceCursorVisible(bool force) {
    if (force == _forceCursorVisible) {
        return;
    }
    _forceCursorVisible = force;
    scheduleFrame();
}

double TerminalRenderer::viewportHeight() const {
    return height() - _padding.top() - _padding.bottom();
}

// A buffer of 100 lines, each 20 high, in a viewport of 600 can scroll by 1400. A buffer shorter
// than the viewport gives 0.
double TerminalRenderer::maxScrollExtent() const {
    return std::max(0.0, _terminal->buffer().height() * lineHeight() - viewportHeight());
}

double TerminalRenderer::lineOffset() const {
    return _padding.top() - scrollOffset();
}

QPointF TerminalRenderer::cursorOffset() const {
    const Buffer& buffer = _terminal->buffer();
    const QSizeF cell = cellSize();
    return {buffer.cursorX() * cell.width(),
            buffer.absoluteCursorY() * cell.height() + lineOffset()};
}

// Maps a widget position to a buffer cell by undoing the padding and scroll. With a left padding
// of 4 and cells 8 wide, x = 30 falls in column 3.
CellOffset TerminalRenderer::getCellOffset(QPointF point) const {
    const QSizeF cell = cellSize();
    const Buffer& buffer = _terminal->buffer();
    const int column = static_cast<int>((point.x() - _padding.left()) / cell.width());
    const int line =
        static_cast<int>((point.y() - _padding.top() + scrollOffset()) / cell.height());
    // Points outside the text go to the nearest edge cell, so a drag may leave the widget. Width
    // and buffer height must be at least 1, since std::clamp needs an upper bound no lower than
    // the lower one.
    return {std::clamp(column, 0, _terminal->viewWidth() - 1),
            std::clamp(line, 0, buffer.height() - 1)};
}

// Passes the terminal's answer back, which the gesture code uses to decide whether a secondary tap
// is still free for the view.
bool TerminalRenderer::mouseEvent(TerminalMouseButton button, TerminalMouseButtonState state,
                                  QPointF point) {
    return _terminal->mouseInput(button, state, getCellOffset(point));
}

void TerminalRenderer::changed() {
    markNeedsLayout();
}

void TerminalRenderer::markNeedsLayout() {
    _needsLayout = true;
    scheduleFrame();
}

void TerminalRenderer::scheduleFrame() {
    // A pending frame will pick up this change too.
    if (_frameTimer.isActive()) {
        return;
    }
    // If the last frame was 5 ms ago, the next waits 11 ms; after 16 ms or more, or before the
    // first frame, it waits 0 ms and runs from the event loop.
    const qint64 since = _sinceFrame.isValid() ? _sinceFrame.elapsed() : kFrameIntervalMs;
    _frameTimer.start(static_cast<int>(std::max<qint64>(0, kFrameIntervalMs - since)));
}

void TerminalRenderer::frame() {
    _sinceFrame.restart();
    if (_needsLayout) {
        performLayout();
    }
    const QRegion dirty = dirtyRegion();
    if (!dirty.isEmpty()) {
        update(dirty);
    }
}

void TerminalRenderer::performLayout() {
    // Cleared before the work, so a change signalled during the layout sets it again and gets a
    // frame of its own.
    _needsLayout = false;
    // A widget that is not on screen has no size of its own yet: the grid waits for it.
    if (isVisible()) {
        updateViewportSize();
    }
    // Comes after the resize, which can change the buffer's height, and before the report, which
    // depends on the scroll position.
    updateScrollMetrics();
    reportEditableRect();
}

void TerminalRenderer::updateViewportSize() {
    // With fitting off, the terminal keeps the size it has.
    if (!_fitTerminalToView) {
        return;
    }
    const QSizeF cell = cellSize();
    const auto grid = computeViewportSize(QSizeF(size()), _padding, cell);
    // No grid, or the same grid, means no resize, so layouts caused by output alone do not disturb
    // the terminal.
    if (!grid || grid == _viewportSize) {
        return;
    }
    _viewportSize = grid;
    _terminal->resize(grid->columns, grid->rows, qRound(cell.width()), qRound(cell.height()));
}

void TerminalRenderer::updateScrollMetrics() {
    // The scroll bar counts whole pixels: rounding the extent up keeps the last line
    // wholly in view at the bottom.
    const int maximum = static_cast<int>(std::ceil(maxScrollExtent() - 1e-6));
    // Setting the range or value can emit valueChanged at once. The flag makes onScroll() ignore
    // it; otherwise a clamped value would pass for the user's scrolling and change _stickToBottom.
    _correctingScroll = true;
    _offset->setSingleStep(std::max(1, qRound(lineHeight())));
    _offset->setPageStep(std::max(1, static_cast<int>(viewportHeight())));
    _offset->setRange(0, maximum);
    // While the view follows the output, growth of the buffer moves it to the new end. Otherwise
    // the value stays where the user left it, within the range.
    if (_stickToBottom) {
        _offset->setValue(maximum);
    }
    _correctingScroll = false;
}

void TerminalRenderer::reportEditableRect() {
    if (!_onEditableRect) {
        return;
    }
    const QPointF cursor = cursorOffset();
    const QSizeF cell = cellSize();
    const QPointF global = mapToGlobal(cursor);
    const QRectF caret(global, cell);
    // The editable area runs from the cursor to the widget's right edge but is at least one cell
    // wide, so a cursor near the edge still gives a usable rectangle.
    const QRectF editable(global,
                          QSizeF(std::max(cell.width(), width() - cursor.x()), cell.height()));
    _onEditableRect(editable, caret);
}

void TerminalRenderer::onScroll() {
    if (_correctingScroll) {
        return;
    }
    // Scrolling to the end resumes following the output, and scrolling away from it stops that.
    _stickToBottom = _offset->value() >= _offset->maximum();
    markNeedsLayout();
}

void TerminalRenderer::onFocusChanged(QWidget* old, QWidget* now) {
    // The signal covers the whole application, so other widgets' focus changes are passed over.
    // The null test matters because old or now is null when focus enters or leaves the
    // application.
    if (_focusNode && (old == _focusNode || now == _focusNode)) {
        scheduleFrame();
    }
}

// For changes of font or scale: the cell size may differ, so the grid and scroll range have to be
// worked out again as well as the painting.
void TerminalRenderer::restyle() {
    ++_appearance;
    markNeedsLayout();
}

void TerminalRenderer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Layout runs at once instead of waiting for the frame timer, so the grid already fits the new
    // size when the event returns.
    performLayout();
}

void TerminalRenderer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // performLayout() leaves the grid alone while the widget is hidden, so it is fitted here on
    // showing.
    performLayout();
}

}  // namespace vantle

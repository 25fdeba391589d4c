#pragma once
// The widget that turns one Terminal into pixels: it works out how many columns and rows
// fit and resizes the terminal when that changes, gives the view's scroll bar the extent
// of the whole line store (scrollback and screen), follows the newest output until the
// user scrolls away, and paints the visible lines, the text an input method is composing,
// the cursor and the selection, in that order. Cells are drawn by TerminalPainter.
//
// Frames. Terminal output, scrolling, a selection change or a new setting only mark the
// widget; the work happens in the next frame, at most one per display frame (about 60
// per second) however many writes came in between: lay out (grid, scroll metrics,
// following the bottom), tell the input method where the cursor is, and repaint the lines
// whose cells, cursor or selection differ from what was painted last. A scroll or a new
// look (size, cell size, theme, style, composing text) repaints every line.
//
// Coordinates are the widget's own pixels. The scroll offset counts from line 0 of the
// line store at the top; insets shift painting down by the top inset, and the left inset
// counts only when a point is mapped to a cell.

#include "vantle/cell_offset.h"
#include "vantle/observable.h"
#include "vantle/terminal.h"
#include "vantle/ui/painted_rows.h"
#include "vantle/ui/terminal_controller.h"
#include "vantle/ui/terminal_cursor_type.h"
#include "vantle/ui/terminal_painter.h"
#include "vantle/ui/terminal_size.h"

#include <QElapsedTimer>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace vantle {

class TerminalRenderer : public QWidget, private Observable::Listener {
    Q_OBJECT

public:
    // Where the cursor is, for the platform's input method, in global coordinates: the
    // caret is the cursor cell; the editable rectangle starts at the same point, is one
    // cell high and reaches the widget's right edge.
    using EditableRectHook = std::function<void(const QRectF& editable, const QRectF& caret)>;

    TerminalRenderer(Terminal& terminal, TerminalController& controller, QScrollBar& offset,
                     QMarginsF padding, TextScaler textScaler, TerminalStyle textStyle,
                     TerminalTheme theme, QWidget* focusNode,
                     EditableRectHook onEditableRect = nullptr,
                     std::optional<QString> composingText = std::nullopt,
                     QWidget* parent = nullptr);
    ~TerminalRenderer() override;

    Terminal& terminal() const { return *_terminal; }
    void setTerminal(Terminal& terminal);
    TerminalController& controller() const { return *_controller; }
    void setController(TerminalController& controller);
    QScrollBar& offset() const { return *_offset; }
    void setOffset(QScrollBar& offset);
    QMarginsF padding() const { return _padding; }
    void setPadding(QMarginsF padding);
    void setTextStyle(const TerminalStyle& textStyle);
    void setTextScaler(const TextScaler& textScaler);
    void setTheme(const TerminalTheme& theme);
    // The widget whose keyboard focus decides how the cursor is drawn.
    void setFocusNode(QWidget* focusNode);
    void setOnEditableRect(EditableRectHook onEditableRect);
    void setComposingText(std::optional<QString> composingText);
    const std::optional<QString>& composingText() const { return _composingText; }
    // False: the terminal keeps its size whatever the widget's.
    void setFitTerminalToView(bool fit);
    // True: the cursor is drawn even while the host hides it.
    void setForceCursorVisible(bool force);
    void setCursorType(TerminalCursorType cursorType) { _cursorType = cursorType; }

    const TerminalPainter& painter() const { return _painter; }
    QSizeF cellSize() const { return _painter.cellSize(); }
    double lineHeight() const { return cellSize().height(); }
    // The grid of the last layout; none before the first.
    std::optional<TerminalSize> viewportSize() const { return _viewportSize; }
    bool stickToBottom() const { return _stickToBottom; }
    int scrollOffset() const { return _offset->value(); }
    double viewportHeight() const;
    double maxScrollExtent() const;
    // The top-left of the cursor cell.
    QPointF cursorOffset() const;
    // The cell under a point, clamped to the grid and the line store.
    CellOffset getCellOffset(QPointF point) const;
    // Reports a button at the cell under the point; true when a report went to the host.
    bool mouseEvent(TerminalMouseButton button, TerminalMouseButtonState state, QPointF point);

    // The word under `from`, or from the start of that word to the end of the word under
    // `to`; nothing changes where either has no word.
    void selectWord(QPointF from, std::optional<QPointF> to = std::nullopt);
    // From `from` to `to`, the cell at `to` included when its column is not left of
    // from's.
    void selectCharacters(CellOffset from, CellOffset to);
    // The buffer's text of the selection; none without one.
    std::optional<std::u32string> selectedText() const;

    // True while output or a change waits for the next frame.
    bool hasPendingFrame() const { return _frameTimer.isActive(); }
    // Lays out now instead of in the next frame.
    void performLayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void changed() override;
    void markNeedsLayout();
    void scheduleFrame();
    void frame();
    void updateViewportSize();
    void updateScrollMetrics();
    void reportEditableRect();
    void onScroll();
    void onFocusChanged(QWidget* old, QWidget* now);
    void restyle();

    bool cursorShown() const;
    double lineOffset() const;
    int lineTop(int index) const;
    std::optional<std::pair<int, int>> visibleLines() const;
    FrameLook look() const;
    LineDecoration decorationOf(int index, const std::optional<BufferRangeLine>& selection) const;
    QRegion dirtyRegion();
    void paintComposingText(QPainter& canvas);
    void paintSelection(QPainter& canvas, const BufferRangeLine& selection, int first, int last);

    Terminal* _terminal;
    TerminalController* _controller;
    QScrollBar* _offset;
    QMarginsF _padding;
    QPointer<QWidget> _focusNode;
    TerminalCursorType _cursorType = TerminalCursorType::block;
    EditableRectHook _onEditableRect;
    std::optional<QString> _composingText;
    std::optional<TerminalSize> _viewportSize;
    TerminalPainter _painter;
    bool _stickToBottom = true;
    bool _fitTerminalToView = true;
    bool _forceCursorVisible = false;
    bool _needsLayout = true;
    // Set while layout moves the scroll bar, so that its own correction does not count as
    // the user scrolling.
    bool _correctingScroll = false;
    uint64_t _appearance = 0;
    PaintedRows _paintedRows;
    QTimer _frameTimer;
    QElapsedTimer _sinceFrame;
    QMetaObject::Connection _controllerConnection;
    QMetaObject::Connection _offsetConnection;
};

}  // namespace vantle

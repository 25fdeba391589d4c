/*
 * Ties the terminal, its renderer, the gestures and the scrolling together in one scroll area. The
 * renderer is the viewport and paints itself, while mouse and wheel events arrive here and go on
 * to the gesture recognizer, the scroll handler or the scroll bar. The vertical scroll bar is
 * hidden but holds the scroll position that the view and the renderer share. Changes of terminal
 * or controller have to be passed on to the parts that keep their own reference.
 */
#include "vantle/ui/terminal_view.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace vantle {
namespace {

// Serves both as the height of the zones at the top and bottom edge that start a scroll and as the
// longest distance of one scroll.
constexpr int kAutoScrollRows = 7;
constexpr int kAutoScrollDurationMs = 150;

}  // namespace

TerminalView::TerminalView(Terminal& terminal, TerminalTheme theme, TerminalStyle textStyle,
                           QWidget* parent, GestureClock& gestureClock)
    : QAbstractScrollArea(parent),
      _terminal(&terminal),
      _theme(std::move(theme)),
      _ownController(std::make_unique<TerminalController>()),
      _controller(_ownController.get()),
      _gestureHandler(*this),
      _gestures(_gestureHandler, gestureClock) {
    setFrameShape(QFrame::NoFrame);
    // Focus comes from a tap that clears no selection, or from the keyboard; a click that
    // only clears a selection leaves it where it is.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The renderer gets no padding of its own, since setPadding() puts it around the viewport as
    // margins.
    _renderer = new TerminalRenderer(
        *_terminal, *_controller, *verticalScrollBar(), QMarginsF(), TextScaler{},
        std::move(textStyle), _theme, this,
        [this](const QRectF& editable, const QRectF& caret) { _onEditableRect(editable, caret); });
    // The scroll area takes ownership of the viewport, so the renderer is never deleted by hand.
    setViewport(_renderer);
    _renderer->setAutoFillBackground(false);
    _renderer->setCursor(Qt::IBeamCursor);

    // Both callbacks go through _renderer at the time of the call, so they follow later changes of
    // font and layout.
    _scrollHandler = std::make_unique<TerminalScrollHandler>(
        *_terminal, [this](QPointF point) { return _renderer->getCellOffset(point); },
        [this] { return _renderer->lineHeight(); });

    _autoScroll.setDuration(kAutoScrollDurationMs);
    _autoScroll.setEasingCurve(QEasingCurve::OutCubic);
    // The animation moves the hidden scroll bar and not the renderer, so its steps take the same
    // path as other scrolling.
    connect(&_autoScroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });
    applyBackground();
}

TerminalView::~TerminalView() = default;

// The renderer and the scroll handler each hold their own reference to the terminal, so both must
// be switched along with the view's.
void TerminalView::setTerminal(Terminal& terminal) {
    if (&terminal == _terminal) {
        return;
    }
    _terminal = &terminal;
    _renderer->setTerminal(terminal);
    _scrollHandler->setTerminal(terminal);
}

// A null controller asks for one owned by the view. _ownController is set exactly while that one
// is in use, so a second null call changes nothing. A controller passed in stays the caller's and
// must outlive its use here.
void TerminalView::setController(TerminalController* controller) {
    if (controller == _controller || (!controller && _ownController)) {
        return;
    }
    if (controller) {
        _controller = controller;
        _renderer->setController(*_controller);
        // The view's own controller may go only after the renderer has moved to the new one.
        _ownController.reset();
    } else {
        _ownController = std::make_unique<TerminalController>();
        _controller = _ownController.get();
        _renderer->setController(*_controller);
    }
}

void TerminalView::setTheme(const TerminalTheme& theme) {
    _theme = theme;
    _renderer->setTheme(theme);
    applyBackground();
}

void TerminalView::setTextStyle(const TerminalStyle& textStyle) {
    _renderer->setTextStyle(textStyle);
}

void TerminalView::setPadding(QMarginsF padding) {
    if (padding == _padding) {
        return;
    }
    _padding = padding;
    // Viewport margins are whole pixels, so a padding of 4.5 takes up 5.
    setViewportMargins(qRound(padding.left()), qRound(padding.top()), qRound(padding.right()),
                       qRound(padding.bottom()));
}

void TerminalView::setFitTerminalToView(bool fit) {
    _renderer->setFitTerminalToView(fit);
}

void TerminalView::setBackgroundAlpha(double alpha) {
    _backgroundAlpha = alpha;
    applyBackground();
}

void TerminalView::setMouseCursor(const QCursor& cursor) {
    _renderer->setCursor(cursor);
}

void TerminalView::setCursorType(TerminalCursorType cursorType) {
    _renderer->setCursorType(cursorType);
}

void TerminalView::setForceCursorVisible(bool force) {
    _renderer->setForceCursorVisible(force);
}

void TerminalView::setShortcuts(std::optional<TerminalShortcuts> shortcuts) {
    _shortcuts = std::move(shortcuts);
}

void TerminalView::setAltScreenWheelAsKeys(bool asKeys) {
    _altScreenWheelAsKeys = asKeys;
}

void TerminalView::applyBackground() {
    QColor fill = _theme.background;
    fill.setAlphaF(fill.alphaF() * _backgroundAlpha);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, fill);
    setPalette(palette);
    setAutoFillBackground(true);
}

// In the renderer's coordinates, which the padding shifts against those of this widget.
QRectF TerminalView::cursorRect() const {
    return {_renderer->cursorOffset(), _renderer->cellSize()};
}

QRectF TerminalView::globalCursorRect() const {
    return {_renderer->mapToGlobal(_renderer->cursorOffset()), _renderer->cellSize()};
}

bool TerminalView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Paint:
        // Returning false lets the event go on to the viewport widget itself; the base class would
        // treat it as an event of the scroll area.
        case QEvent::Resize:
            // The render object lays itself out and paints itself.
            return false;
        case QEvent::ContextMenu:
            // Menus open only through onSecondaryTapDown, and not while the host takes
            // the right button.
            event->accept();
            return true;
        default:
            return QAbstractScrollArea::viewportEvent(event);
    }
}

void TerminalView::mousePressEvent(QMouseEvent* event) {
    _scrollHandler->pointerDown(event->position());
    _gestures.press(*event);
    event->accept();
}

void TerminalView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Double taps are timed by the gestures themselves, not by the platform.
    mousePressEvent(event);
}

void TerminalView::mouseMoveEvent(QMouseEvent* event) {
    _gestures.move(*event);
    event->accept();
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event) {
    _gestures.release(*event);
    event->accept();
}

// While the alternate buffer is shown, and if the option is on, the wheel goes to the terminal as
// input. Otherwise the base class moves the scroll bar.
void TerminalView::wheelEvent(QWheelEvent* event) {
    if (_altScreenWheelAsKeys && _scrollHandler->alternateBuffer()) {
        _scrollHandler->wheel(*event);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// A tap does one thing at a time: with a selection it only clears it, and the next tap takes the
// focus. If the view already has the focus, setting it again would have no effect, so the input
// method is asked to show its panel.
void TerminalView::_onTapDown() {
    if (_controller->selection()) {
        _controller->clearSelection();
        return;
    }
    if (hasFocus()) {
        QGuiApplication::inputMethod()->show();
    } else {
        setFocus(Qt::MouseFocusReason);
    }
}

void TerminalView::_onSecondaryTapDown(const TerminalTapDetails& details) {
    onSecondaryTapDown(details, _renderer->getCellOffset(details.localPosition));
}

void TerminalView::_scrollToBottom() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// Scrolls in either direction when the position is near an edge. Calls that come within
// _autoScrollInterval of the last accepted one are dropped, so a stream of drag moves does not
// keep restarting the animation.
void TerminalView::autoScrollDown(QPointF localPosition) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - _lastAutoScrollTime < _autoScrollInterval) {
        return;
    }
    _lastAutoScrollTime = now;
    // With 20 pixel lines the step is 140, so in a view 600 pixels high positions below 460 scroll
    // down and those above 140 scroll up.
    const double step = kAutoScrollRows * _renderer->lineHeight();
    const QScrollBar& bar = *verticalScrollBar();
    const int pixels = bar.value();
    const int maximum = bar.maximum();
    // Limited to what is left: at 950 of 1000 a step of 140 becomes 50.
    const int down = static_cast<int>(std::min<double>(maximum - pixels, step));
    const int up = static_cast<int>(std::min<double>(pixels, step));
    // Starts from the bar's current value, so a scroll cut short continues from where it stands
    // without a jump.
    const auto animateTo = [this, pixels](int target) {
        _autoScroll.stop();
        _autoScroll.setStartValue(pixels);
        _autoScroll.setEndValue(target);
        _autoScroll.start();
    };
    if (localPosition.y() > _renderer->height() - step && pixels < maximum) {
        animateTo(pixels + down);
    }
    if (localPosition.y() < step && pixels > 0) {
        animateTo(pixels - up);
    }
}

}  // namespace vantle

/*
 * Recognises taps, double taps, long presses and drags in raw mouse events and passes them to the
 * gesture handler. One press is tracked at a time: press() opens it and starts the timers, move()
 * may turn it into a drag or abandon it, and release() closes it. The timers report the tap's down
 * after a short delay and start a long press for touch. A tap's down is reported once, either at
 * its deadline or at release.
 */
#include "vantle/ui/terminal_gestures.h"

#include "vantle/ui/terminal_gesture_handler.h"

#include <QLineF>
#include <QMouseEvent>

namespace vantle {
namespace {

TerminalTapDetails detailsOf(const QMouseEvent& event) {
    return {event.position(), event.globalPosition()};
}

double distance(QPointF a, QPointF b) {
    return QLineF(a, b).length();
}

bool isTouch(const QMouseEvent& event) {
    return event.pointerType() == QPointingDevice::PointerType::Finger;
}

}  // namespace

TerminalGestures::TerminalGestures(TerminalGestureHandler& handler, GestureClock& clock,
                                   QObject* parent)
    : QObject(parent),
      _handler(handler),
      _pressDeadline(clock.timer(kPressDeadlineMs, [this] { reportTapDown(); })),
      _longPress(clock.timer(kLongPressMs, [this] { startLongPress(); })),
      _doubleTapTimer(clock.timer(kDoubleTapTimeoutMs, [this] { _lastTapPosition.reset(); })) {}

void TerminalGestures::press(const QMouseEvent& event) {
    // A second button pressed during a tracked press is ignored, and release() likewise ignores
    // buttons other than the tracked one.
    if (_press) {
        return;
    }
    const Qt::MouseButton button = event.button();
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton) {
        return;
    }
    _press = Press{
        .button = button,
        .primary = button == Qt::LeftButton,
        .down = detailsOf(event),
        .touch = isTouch(event),
    };
    _pressDeadline->start();
    // The long-press timer runs for a primary touch alone, so a mouse held still does not start a
    // long press.
    if (_press->touch && _press->primary) {
        _longPress->start();
    }
}

void TerminalGestures::move(const QMouseEvent& event) {
    if (!_press) {
        return;
    }
    if (_press->dragging) {
        _handler.onDragUpdate(detailsOf(event));
        return;
    }
    if (_press->longPressing) {
        _handler.onLongPressMove(detailsOf(event));
        return;
    }
    const double moved = distance(event.position(), _press->down.localPosition);
    // A left mouse press becomes a drag once past the pan slop, whereas touch and other buttons
    // give up the press past the tap slop.
    if (_press->primary && !_press->touch && moved > kPanSlop) {
        _pressDeadline->stop();
        _press->dragging = true;
        // The drag starts where the button went down, not where the slop was crossed, so the first
        // cells are not lost. The update then brings it to the current position.
        _handler.onDragStart(_press->down);
        _handler.onDragUpdate(detailsOf(event));
    } else if (moved > kTapSlop) {
        _pressDeadline->stop();
        _longPress->stop();
        _press.reset();
    }
}

void TerminalGestures::release(const QMouseEvent& event) {
    if (!_press || event.button() != _press->button) {
        return;
    }
    _pressDeadline->stop();
    _longPress->stop();
    if (_press->dragging) {
        _press.reset();
        _handler.onDragEnd();
        return;
    }
    if (_press->longPressing) {
        _press.reset();
        return;
    }
    // A quick tap can end before the deadline; its down is reported now so that the up does not
    // arrive without one.
    if (!_press->downReported) {
        reportTapDown();
    }
    // Copied out because the press is cleared before the handler is called.
    const bool primary = _press->primary;
    _press.reset();
    if (primary) {
        primaryTapUp(detailsOf(event));
    } else {
        _handler.onSecondaryTapUp(detailsOf(event));
    }
}

void TerminalGestures::reportTapDown() {
    if (!_press || _press->downReported) {
        return;
    }
    _press->downReported = true;
    if (_press->primary) {
        primaryTapDown(_press->down);
    } else {
        _handler.onSecondaryTapDown(_press->down);
    }
}

void TerminalGestures::startLongPress() {
    if (!_press) {
        return;
    }
    // The tap's down has been reported at its deadline, long before; the press is no tap
    // any more, so no up follows.
    reportTapDown();
    _press->longPressing = true;
    _handler.onLongPressStart(_press->down);
}

void TerminalGestures::primaryTapDown(const TerminalTapDetails& details) {
    _handler.onTapDown(details);
    // The second down must fall within both the timeout and the slop of the previous tap's up. The
    // handler gets the plain tap down first, then the double tap.
    if (_doubleTapTimer->isActive() && _lastTapPosition &&
        distance(details.globalPosition, *_lastTapPosition) <= kDoubleTapSlop) {
        _handler.onDoubleTapDown(details);
        _doubleTapTimer->stop();
        _lastTapPosition.reset();
        _doubleTap = true;
    }
}

void TerminalGestures::primaryTapUp(const TerminalTapDetails& details) {
    // The up of a double tap is swallowed and opens no new window, so the third of three quick
    // taps counts as a first tap again.
    if (!_doubleTap) {
        _handler.onSingleTapUp(details);
        _lastTapPosition = details.globalPosition;
        _doubleTapTimer->start();
    }
    _doubleTap = false;
}

}  // namespace vantle

#pragma once
// Raw pointer gestures on the terminal's cell area, recognised from mouse events:
//
// - tap: a press and release of one button that moves at most kTapSlop before the
//   release. Its down is reported kPressDeadlineMs after the press, or at the release
//   when that comes first, then its up at the release. The left button gives primary
//   taps, the right and the middle button secondary ones.
// - drag (left button): a press that moves more than kPanSlop ends its tap and starts a
//   drag at the press position; every further move updates it and the release ends it.
// - double tap: a primary tap down within kDoubleTapTimeoutMs of the last single tap's
//   up and within kDoubleTapSlop of it. The tap that completes a double tap is no single
//   tap: its up opens no new window.
// - long press (touch only): a finger held within kTapSlop for kLongPressMs starts it and
//   ends the tap (no tap up follows); every further move updates it, the release ends it.
//
// A press of another button while one is held is not looked at. Touch reaches the view
// as the mouse events Qt makes of it, told apart by their pointer type: a finger taps and
// long-presses but never drags, and a mouse never long-presses. The three times are kept
// by the clock the gestures are given, the system's unless a caller steps its own.

#include "vantle/ui/gesture_clock.h"

#include <QObject>
#include <QPointF>

#include <memory>
#include <optional>

class QMouseEvent;

namespace vantle {

class TerminalGestureHandler;

struct TerminalTapDetails {
    // In the cell area.
    QPointF localPosition;
    QPointF globalPosition;
};

class TerminalGestures : public QObject {
    Q_OBJECT

public:
    static constexpr int kPressDeadlineMs = 100;
    static constexpr int kDoubleTapTimeoutMs = 300;
    static constexpr int kLongPressMs = 500;
    static constexpr double kDoubleTapSlop = 100;
    static constexpr double kTapSlop = 18;
    static constexpr double kPanSlop = 2;

    // The clock outlives the gestures.
    explicit TerminalGestures(TerminalGestureHandler& handler,
                              GestureClock& clock = GestureClock::system(),
                              QObject* parent = nullptr);

    void press(const QMouseEvent& event);
    void move(const QMouseEvent& event);
    void release(const QMouseEvent& event);

private:
    struct Press {
        Qt::MouseButton button = Qt::NoButton;
        bool primary = true;
        TerminalTapDetails down;
        bool touch = false;
        bool downReported = false;
        bool dragging = false;
        bool longPressing = false;
    };

    void reportTapDown();
    void startLongPress();
    void primaryTapDown(const TerminalTapDetails& details);
    void primaryTapUp(const TerminalTapDetails& details);

    TerminalGestureHandler& _handler;
    std::optional<Press> _press;
    std::unique_ptr<GestureTimer> _pressDeadline;
    std::unique_ptr<GestureTimer> _longPress;
    std::unique_ptr<GestureTimer> _doubleTapTimer;
    std::optional<QPointF> _lastTapPosition;
    bool _doubleTap = false;
};

}  // namespace vantle

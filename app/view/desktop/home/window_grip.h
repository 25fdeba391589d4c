#pragma once
// One press-and-drag that moves or resizes the frameless window. The window system is asked
// first (it moves the window itself, snapping and all); where it refuses, as window systems
// without a window manager do, the window follows the pointer by hand.

#include <QPointF>
#include <QRect>
#include <QWidget>

class WindowGrip {
public:
    // No edges: a move; otherwise a resize by those edges.
    void press(QWidget* window, QPointF globalPosition, Qt::Edges edges);
    // The pointer moved with the button held: starts the drag once it moved far enough,
    // then follows. True once a drag is under way.
    bool drag(QPointF globalPosition);
    void release();

    bool isPressed() const { return _window != nullptr; }
    bool isFollowingByHand() const { return _byHand; }

private:
    void follow(QPointF globalPosition);

    QWidget* _window = nullptr;
    Qt::Edges _edges;
    QPointF _pressedAt;
    QPoint _startPosition;  // of the window's frame, which move() places
    QRect _startGeometry;
    bool _started = false;
    bool _byHand = false;
};

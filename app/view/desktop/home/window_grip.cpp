/*
 * Carries one drag from press to release. press() stores where the pointer and the window were,
 * drag() waits for enough movement and then offers the drag to the window system, and follow()
 * places the window itself if that offer is refused. A null window means that no drag is active,
 * so drag() calls before a press or after a release do nothing.
 */
#include "view/desktop/home/window_grip.h"

#include <QApplication>
#include <QWindow>

void WindowGrip::press(QWidget* window, QPointF globalPosition, Qt::Edges edges) {
    _window = window;
    _edges = edges;
    _pressedAt = globalPosition;
    _startPosition = window->pos();
    _startGeometry = window->geometry();
    _started = false;
    _byHand = false;
}

bool WindowGrip::drag(QPointF globalPosition) {
    if (_window == nullptr) {
        return false;
    }
    if (!_started) {
        if ((globalPosition - _pressedAt).manhattanLength() < QApplication::startDragDistance()) {
            return false;
        }
        _started = true;
        QWindow* handle = _window->windowHandle();
        const bool bySystem = handle != nullptr && (_edges ? handle->startSystemResize(_edges)
                                                           : handle->startSystemMove());
        if (bySystem) {
            // The window system follows the pointer from here until the button is up.
            release();
            return true;
        }
        _byHand = true;
    }
    follow(globalPosition);
    return true;
}

void WindowGrip::release() {
    _window = nullptr;
    _started = false;
    _byHand = false;
}

void WindowGrip::follow(QPointF globalPosition) {
    // Measured from the press, not from the previous move, so rounding errors don't add up.
    const QPoint delta = (globalPosition - _pressedAt).toPoint();
    if (!_edges) {
        _window->move(_startPosition + delta);
        return;
    }
    QRect geometry = _startGeometry;
    const QSize minimum = _window->minimumSize();
    if (_edges & Qt::LeftEdge) {
        // QRect's right() is left + width - 1, hence the + 1. With left 100, right 499 and a
        // minimum width of 300, the left edge stops at 200.
        geometry.setLeft(
            std::min(geometry.left() + delta.x(), geometry.right() + 1 - minimum.width()));
    }
    if (_edges & Qt::RightEdge) {
        geometry.setRight(
            std::max(geometry.right() + delta.x(), geometry.left() + minimum.width() - 1));
    }
    if (_edges & Qt::TopEdge) {
        geometry.setTop(
            std::min(geometry.top() + delta.y(), geometry.bottom() + 1 - minimum.height()));
    }
    if (_edges & Qt::BottomEdge) {
        geometry.setBottom(
            std::max(geometry.bottom() + delta.y(), geometry.top() + minimum.height() - 1));
    }
    _window->setGeometry(geometry);
}

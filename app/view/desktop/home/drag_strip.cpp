/*
 * Watches the whole application's mouse events through a filter on qApp and turns a left press in
 * the band into a window drag. startsDrag judges only the press; after that the grip's pressed
 * state decides, so the drag goes on when the pointer leaves the band.
 */
#include "view/desktop/home/drag_strip.h"

#include <QApplication>
#include <QMouseEvent>

DragStrip::DragStrip(QWidget* window) : QObject(window), _window(window) {
    qApp->installEventFilter(this);
}

bool DragStrip::startsDrag(QWidget* receiver, QPoint inWindow) const {
    // Widgets of other top-level windows pass through the same filter and are turned away here.
    // Rows 0 to 53 count as the band.
    if (receiver->window() != _window || inWindow.y() < 0 || inWindow.y() >= kHeight) {
        return false;
    }
    // The view under the pointer decides: an ignored press travels up to the window.
    const QWidget* under = _window->childAt(inWindow);
    for (const QWidget* excluded : _excluded) {
        if (under != nullptr && (excluded == under || excluded->isAncestorOf(under))) {
            return false;
        }
    }
    return true;
}

bool DragStrip::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease) {
        return false;
    }
    auto* receiver = qobject_cast<QWidget*>(watched);
    // Qt also delivers mouse events to the QWindow, which is no QWidget.
    if (receiver == nullptr || !receiver->isWidgetType()) {
        return false;
    }
    // Events reach the filter once per widget they propagate to; only the first counts.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton && !_grip.isPressed() &&
            startsDrag(receiver, _window->mapFromGlobal(mouse->globalPosition()).toPoint())) {
            _grip.press(_window, mouse->globalPosition(), {});
        }
    } else if (type == QEvent::MouseMove) {
        if (_grip.isPressed() && (mouse->buttons() & Qt::LeftButton)) {
            _grip.drag(mouse->globalPosition());
        }
    } else if (mouse->button() == Qt::LeftButton) {
        _grip.release();
    }
    // False in every case: the event is only observed and still reaches its receiver.
    return false;
}

#pragma once
// The band along the top of the window, 54 pixels high, by which the window is dragged. It
// is no widget of its own: it watches the window's mouse events on their way, so presses,
// clicks and moves inside the band still reach the views beneath it, and a drag that
// starts in it moves the window. The caption buttons and the resize border keep their own
// presses.

#include "view/desktop/home/window_grip.h"

#include <QObject>
#include <QWidget>

class DragStrip : public QObject {
public:
    static constexpr int kHeight = 54;

    explicit DragStrip(QWidget* window);
    // Presses on `view` (and inside it) never start a drag.
    void exclude(QWidget* view) { _excluded.append(view); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool startsDrag(QWidget* receiver, QPoint inWindow) const;

    QWidget* _window;
    QList<QWidget*> _excluded;
    WindowGrip _grip;
};

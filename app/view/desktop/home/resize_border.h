#pragma once
// The invisible border along every window edge, 8 pixels wide: pressing in it and moving
// resizes the window by that edge (or corner).

#include "view/desktop/home/window_grip.h"

#include <QWidget>

class ResizeHandle : public QWidget {
    Q_OBJECT
public:
    ResizeHandle(Qt::Edges edges, QWidget* parent);
    Qt::Edges edges() const { return _edges; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Edges _edges;
    WindowGrip _grip;
};

class ResizeBorder {
public:
    static constexpr int kWidth = 8;

    explicit ResizeBorder(QWidget* window);
    // Lays the handles along the window's edges.
    void place();

private:
    QWidget* _window;
    QList<ResizeHandle*> _handles;
};

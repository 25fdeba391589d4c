/*
 * Puts eight strips around a window, one per side and one per corner, and turns a left-button drag
 * on a strip into a resize by that strip's edges. Each strip drives its own grip: press records
 * the start, moves carry the drag, release ends it. The constructor gives the strips no geometry,
 * so place() has to run once the window has a size and again after each size change.
 */
#include "view/desktop/home/resize_border.h"

#include <QMouseEvent>

namespace {

Qt::CursorShape cursorFor(Qt::Edges edges) {
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge)) {
        return Qt::SizeFDiagCursor;
    }
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge)) {
        return Qt::SizeBDiagCursor;
    }
    return (edges & (Qt::LeftEdge | Qt::RightEdge)) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

}  // namespace

ResizeHandle::ResizeHandle(Qt::Edges edges, QWidget* parent) : QWidget(parent), _edges(edges) {
    setCursor(cursorFor(edges));
}

void ResizeHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _grip.press(window(), event->globalPosition(), _edges);
    }
}

void ResizeHandle::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        _grip.drag(event->globalPosition());
    }
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent*) {
    _grip.release();
}

ResizeBorder::ResizeBorder(QWidget* window) : _window(window) {
    for (const Qt::Edges edges :
         {Qt::Edges(Qt::TopEdge), Qt::Edges(Qt::BottomEdge), Qt::Edges(Qt::LeftEdge),
          Qt::Edges(Qt::RightEdge), Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
          Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge}) {
        // The window is the parent and deletes the strips; the list only borrows them.
        _handles.append(new ResizeHandle(edges, window));
    }
}

void ResizeBorder::place() {
    const int w = _window->width();
    const int h = _window->height();
    const int b = kWidth;
    // Side strips stop short of the corners, so no two strips overlap. At 800 x 600 the top strip
    // is 784 x 8 at (8, 0) and the bottom right corner 8 x 8 at (792, 592).
    for (ResizeHandle* handle : _handles) {
        const Qt::Edges e = handle->edges();
        const int x = (e & Qt::LeftEdge) ? 0 : (e & Qt::RightEdge) ? w - b : b;
        const int y = (e & Qt::TopEdge) ? 0 : (e & Qt::BottomEdge) ? h - b : b;
        const int width = (e & (Qt::LeftEdge | Qt::RightEdge)) ? b : w - 2 * b;
        const int height = (e & (Qt::TopEdge | Qt::BottomEdge)) ? b : h - 2 * b;
        handle->setGeometry(x, y, width, height);
    }
}

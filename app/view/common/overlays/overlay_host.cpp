/*
 * Picks the window for overlays: the registered one, else the active one, else the first visible
 * top-level widget, else null.
 */
#include "view/common/overlays/overlay_host.h"

#include <QApplication>
#include <QPointer>

namespace {

// The QPointer turns null when the window is destroyed, which brings the fallbacks into play.
QPointer<QWidget>& registeredHost() {
    static QPointer<QWidget> host;
    return host;
}

}  // namespace

void setOverlayHost(QWidget* window) {
    registeredHost() = window;
}

QWidget* overlayHost() {
    if (QWidget* host = registeredHost()) {
        return host;
    }
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow()) {
            return widget;
        }
    }
    return nullptr;
}

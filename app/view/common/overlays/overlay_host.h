#pragma once
// The window that in-window overlays (dialogs, toasts, snack bars, floating panels) are
// laid over. The main window registers itself; before that, or once it is gone, the active
// window serves, then any visible top-level window.

#include <QWidget>

void setOverlayHost(QWidget* window);
QWidget* overlayHost();

#include "view/desktop/term/quick_connect/fast_connect_overlay.h"

#include "view/common/overlays/blurred_panel.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"
#include "view/common/overlays/show_new_dialog.h"
#include "view/desktop/term/quick_connect/fast_connection.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <cmath>

void showFastConnectWidget() {
    if (QWidget* window = overlayHost()) {
        auto* overlay = new FastConnectOverlay(window);
        overlay->setFocus(Qt::OtherFocusReason);
    }
}

namespace {

// The widget that has the keyboard once no quick-connect panel holds it.
QWidget* keyboardBeneathPanels(QWidget* window) {
    QWidget* owner = ModalOverlay::keyboardOwner(window);
    for (QWidget* widget = owner; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* panel = qobject_cast<FastConnectOverlay*>(widget)) {
            return panel->keyboardBeneath();
        }
    }
    return owner;
}

}  // namespace

FastConnectOverlay::FastConnectOverlay(QWidget* window)
    : QWidget(window),
      _window(window),
      _returnKeyboard(keyboardBeneathPanels(window)),
      _glass(new BlurredPanel(this, newDialogTint(), kNewDialogRadius)),
      _resize(new QPropertyAnimation(this, "geometry", this)) {
    _resize->setDuration(kResizeMilliseconds);
    setObjectName(QStringLiteral("fastConnectOverlay"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A click in the panel that no control takes gives it the focus again.
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_glass);
    auto* content = new QVBoxLayout(_glass);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(new FastConnection(_glass));
    _place();
    _glass->setBackdrop(_window, snapshotBeneath(_window, this));
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { _onFocusChanged(now); });
    // A click on something that takes no focus moves no focus: presses are watched too.
    qApp->installEventFilter(this);
    _window->installEventFilter(this);
    raise();
    show();
}

void FastConnectOverlay::_place() {
    const double width = _window->width();
    const double height = _window->height();
    const double boxHeight = kHeightShare * height;
    // The bottom edge lies (height - box height) / 2 above the window's bottom.
    const double top = height - (height - boxHeight) / 2 - boxHeight;
    const QRect target(int(std::lround((width - kCentredWidth) / 2)), int(std::lround(top)),
                       kPanelWidth, int(std::lround(boxHeight)));
    // The first placement stands at once; a change of the window's size glides there.
    if (!isVisible()) {
        setGeometry(target);
        return;
    }
    _resize->stop();
    _resize->setStartValue(geometry());
    _resize->setEndValue(target);
    _resize->start();
}

bool FastConnectOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Resize) {
        _place();
        _glass->setBackdrop(_window, snapshotBeneath(_window, this));
    } else if (event->type() == QEvent::MouseButtonPress) {
        // A press that no child takes travels up to the window: where it happened decides,
        // not which widget sees it.
        auto* target = qobject_cast<QWidget*>(watched);
        const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
        if (target != nullptr && target->window() == _window &&
            !rect().contains(mapFromGlobal(at).toPoint())) {
            close();
        }
    }
    return false;
}

void FastConnectOverlay::closeEvent(QCloseEvent* event) {
    QWidget* focus = _window->focusWidget();
    if (focus == this || isAncestorOf(focus)) {
        if (_returnKeyboard && _returnKeyboard->isVisible()) {
            _returnKeyboard->setFocus(Qt::OtherFocusReason);
        } else {
            focus->clearFocus();
        }
    }
    QWidget::closeEvent(event);
}

void FastConnectOverlay::_onFocusChanged(QWidget* now) {
    // No focus widget at all means the window went inactive; the focus comes back with it.
    if (now != nullptr && now != this && !isAncestorOf(now)) {
        close();
    }
}

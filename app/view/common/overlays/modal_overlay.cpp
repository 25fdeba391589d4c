/*
 * Lays a barrier and a dialog over the host, holds the keyboard while it is up and reports one
 * result. Buttons, clicks on the barrier and close events lead to finish(), where the _finished
 * flag lets just the first result through; the destructor emits kDismissed if none came. One event
 * filter serves the host for resizes, the dialog for layout changes, and the dialog and other
 * closeWith() widgets for closing.
 */
#include "view/common/overlays/modal_overlay.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

ModalOverlay::ModalOverlay(QWidget* host, QWidget* dialog, bool dismissible, Placement placement)
    : QWidget(host),
      _host(host),
      _dialog(dialog),
      _dismissible(dismissible),
      _placement(placement),
      _returnKeyboard(host->window()->focusWidget()) {
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    _dialog->setParent(this);
    closeWith(_dialog);
    _host->installEventFilter(this);
    setGeometry(_host->rect());
    placeDialog();
    show();
    raise();
    _dialog->show();
    setFocus();
    _dialog->setFocus();
}

ModalOverlay::~ModalOverlay() {
    // An overlay that goes with its window still answers whoever awaits it.
    if (!_finished) {
        _finished = true;
        emit finished(kDismissed);
    }
}

void ModalOverlay::finish(int result) {
    if (_finished) {
        return;
    }
    _finished = true;
    // Hidden before the focus is given back, because hiding the focused widget makes Qt move the
    // focus on by itself. Deletion is deferred below since the call can come from an event of one
    // of the overlay's own children.
    hide();
    // Given back before the result is handed on, so that whatever the result opens next
    // (another dialog, a page) takes the keyboard from here as it would have.
    if (_returnKeyboard && _returnKeyboard->isVisible() && _returnKeyboard->isEnabled()) {
        _returnKeyboard->setFocus(Qt::OtherFocusReason);
    }
    emit finished(result);
    deleteLater();
}

// If an unfinished overlay other than the widget's own holds the focus, just that overlay's return
// target changes. Otherwise, as for a field inside the same dialog, the widget gets the focus at
// once.
void ModalOverlay::giveKeyboard(QWidget* widget) {
    if (ModalOverlay* holder = enclosing(widget->window()->focusWidget());
        holder != nullptr && holder != enclosing(widget) && !holder->_finished) {
        holder->_returnKeyboard = widget;
        return;
    }
    widget->setFocus(Qt::OtherFocusReason);
}

QWidget* ModalOverlay::keyboardOwner(QWidget* window) {
    QWidget* focus = window->focusWidget();
    if (ModalOverlay* holder = enclosing(focus); holder != nullptr && !holder->_finished) {
        return holder->_returnKeyboard;
    }
    return focus;
}

void ModalOverlay::closeWith(QWidget* widget) {
    widget->installEventFilter(this);
}

ModalOverlay* ModalOverlay::enclosing(QWidget* widget) {
    for (QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (auto* overlay = qobject_cast<ModalOverlay*>(at)) {
            return overlay;
        }
    }
    return nullptr;
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _host && event->type() == QEvent::Resize) {
        setGeometry(_host->rect());
        placeDialog();
    } else if (watched == _dialog && event->type() == QEvent::LayoutRequest) {
        placeDialog();
    } else if (watched != _host && event->type() == QEvent::Close) {
        // Applies to non-dismissible dialogs too: _dismissible governs just the clicks on the
        // barrier.
        finish(kDismissed);
    }
    return false;
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (_dismissible && !_dialog->geometry().contains(event->position().toPoint())) {
        finish(kDismissed);
    }
}

void ModalOverlay::wheelEvent(QWheelEvent* event) {
    event->accept();
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), kBarrier);
}

void ModalOverlay::placeDialog() {
    // A card that asks for a width of 700 but has a maximum of 560 gets 560 in a window 1000 wide.
    // The height is then worked out again, since wrapped text needs more lines at a smaller width.
    QSize size = _dialog->sizeHint()
                     .expandedTo(_dialog->minimumSize())
                     .boundedTo(_dialog->maximumSize())
                     .boundedTo(rect().size());
    if (_dialog->hasHeightForWidth()) {
        size.setHeight(std::min(_dialog->heightForWidth(size.width()), height()));
    }
    QRect frame(QPoint(), size);
    frame.moveCenter(rect().center());
    if (_placement == Placement::Bottom) {
        frame.moveBottom(rect().bottom());
    }
    _dialog->setGeometry(frame);
}

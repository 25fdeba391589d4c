#include "view/desktop/index/index_navigator.h"

#include "view/common/overlays/modal_overlay.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

IndexNavigator::IndexNavigator(RouteContext context, QWidget* parent)
    : QWidget(parent), _context(context) {
    replace(kInitialRoute);
}

void IndexNavigator::replace(const QString& name) {
    QWidget* page = buildRoutePage(name, _context);
    const bool handOver = _releaseKeyboard();
    const QList<QPointer<QWidget>> dropped = std::exchange(_pages, {});
    for (const QPointer<QWidget>& old : dropped) {
        if (old) {
            _drop(old);
        }
    }
    _pages.append(page);
    _show(page, handOver);
}

void IndexNavigator::push(QWidget* page) {
    const bool handOver = _releaseKeyboard();
    if (QWidget* beneath = this->page()) {
        beneath->hide();
    }
    _pages.append(page);
    _show(page, handOver);
}

void IndexNavigator::pop() {
    if (_pages.size() < 2) {
        return;
    }
    const bool handOver = _releaseKeyboard();
    if (QWidget* top = _pages.takeLast()) {
        _drop(top);
    }
    if (QWidget* beneath = page()) {
        _show(beneath, handOver);
    }
}

bool IndexNavigator::_releaseKeyboard() {
    QWidget* owner = ModalOverlay::keyboardOwner(window());
    if (owner != nullptr && !isAncestorOf(owner)) {
        return false;
    }
    // Released before the page that has it hides: Qt would hand it to the next widget of
    // the window's tab chain, the side menu's search field, and the keys would land there.
    // (A dialog that will give it back to that page is told otherwise as the next page
    // shows.)
    if (owner != nullptr && owner == window()->focusWidget()) {
        owner->clearFocus();
    }
    return true;
}

void IndexNavigator::_show(QWidget* page, bool takeKeyboard) {
    page->setParent(this);
    page->setGeometry(rect());
    auto* fade = new QGraphicsOpacityEffect(page);
    fade->setOpacity(0);
    page->setGraphicsEffect(fade);
    auto* animation = new QPropertyAnimation(fade, "opacity", page);
    animation->setDuration(kFadeMilliseconds);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Once opaque the effect would only slow the page's painting down.
    connect(animation, &QPropertyAnimation::finished, page,
            [page] { page->setGraphicsEffect(nullptr); });
    page->show();
    // A page that gives the keyboard to one of its own widgets as it shows (the terminal)
    // keeps that; any other holds it itself, so that keys typed before the user picks a
    // field go into none, and Tab starts at the page's first field.
    if (QWidget* owner = ModalOverlay::keyboardOwner(window());
        takeKeyboard && (owner == nullptr || (owner != page && !page->isAncestorOf(owner)))) {
        ModalOverlay::giveKeyboard(page);
    }
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void IndexNavigator::_drop(QWidget* page) {
    page->close();
    page->hide();
    page->deleteLater();
}

void IndexNavigator::resizeEvent(QResizeEvent*) {
    for (const QPointer<QWidget>& page : _pages) {
        if (page) {
            page->setGeometry(rect());
        }
    }
}

#include "view/desktop/index/index_navigator.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

IndexNavigator::IndexNavigator(RouteContext context, QWidget* parent)
    : QWidget(parent), _context(context) {
    replace(kInitialRoute);
}

IndexNavigator* IndexNavigator::of(QWidget* widget) {
    for (QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (auto* navigator = qobject_cast<IndexNavigator*>(at)) {
            return navigator;
        }
    }
    return nullptr;
}

void IndexNavigator::replace(const QString& name) {
    QWidget* page = buildRoutePage(name, _context);
    const QList<QPointer<QWidget>> dropped = std::exchange(_pages, {});
    for (const QPointer<QWidget>& old : dropped) {
        if (old) {
            _drop(old);
        }
    }
    _pages.append(page);
    _show(page);
}

void IndexNavigator::push(QWidget* page) {
    if (QWidget* beneath = this->page()) {
        beneath->hide();
    }
    _pages.append(page);
    _show(page);
}

void IndexNavigator::pop() {
    if (_pages.size() < 2) {
        return;
    }
    if (QWidget* top = _pages.takeLast()) {
        _drop(top);
    }
    if (QWidget* beneath = page()) {
        _show(beneath);
    }
}

void IndexNavigator::_show(QWidget* page) {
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

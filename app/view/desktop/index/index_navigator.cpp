#include "view/desktop/index/index_navigator.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

IndexNavigator::IndexNavigator(RouteContext context, QWidget* parent)
    : QWidget(parent), _context(context) {
    replace(kInitialRoute);
}

void IndexNavigator::replace(const QString& name) {
    QWidget* page = buildRoutePage(name, _context);
    page->setParent(this);
    page->setGeometry(rect());
    // The old page may be the one whose button asked for this page: it goes once its
    // event is handled.
    if (_page) {
        _page->hide();
        _page->deleteLater();
    }
    _page = page;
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

void IndexNavigator::resizeEvent(QResizeEvent*) {
    if (_page) {
        _page->setGeometry(rect());
    }
}

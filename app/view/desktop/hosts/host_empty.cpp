/*
 * Stacks an animation over a line of text below a top margin, which resizeEvent keeps at a fixed
 * share of the window's width.
 */
#include "view/desktop/hosts/host_empty.h"

#include "view/common/indicators/lottie_view.h"

#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

HostEmpty::HostEmpty(QWidget* parent)
    : HostEmpty(QStringLiteral(":/static/img/not_host.json"), kAnimationSize,
                QStringLiteral("暂无主机"), parent) {}

HostEmpty::HostEmpty(const QString& resource, int size, const QString& text, QWidget* parent)
    : QWidget(parent),
      _topMargin(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed)),
      _animation(new LottieView(resource, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The layout owns the spacer from here on; _topMargin is kept to resize it later.
    column->addItem(_topMargin);
    _animation->setObjectName(QStringLiteral("notHostAnimation"));
    _animation->setFixedSize(size, size);
    column->addWidget(_animation, 0, Qt::AlignHCenter);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("noHostText"));
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void HostEmpty::resizeEvent(QResizeEvent* event) {
    // Measured from the top-level window, not from this widget: a window 1280 pixels wide gives
    // 51.2, rounded to 51.
    const int margin = static_cast<int>(std::lround(window()->width() * kTopMarginOfWindowWidth));
    if (_topMargin->sizeHint().height() != margin) {
        _topMargin->changeSize(0, margin, QSizePolicy::Minimum, QSizePolicy::Fixed);
        // changeSize does not tell the layout, which would keep using the old margin until it is
        // invalidated.
        layout()->invalidate();
    }
    QWidget::resizeEvent(event);
}

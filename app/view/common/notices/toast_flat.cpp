/*
 * Builds a notice for the top right lane as a row of icon, text and close button, and paints the
 * box around it. The kind picks the icon and one colour, which serves both the icon and the
 * outline.
 */
#include "view/common/notices/toast_flat.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/icons/app_icons.h"
#include "view/common/theme/named_colors.h"
#include "view/common/theme/surface_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kToastWidth = 360;
constexpr int kToastIconSize = 24;
constexpr qreal kToastCornerRadius = 12;

AppIcon kindIcon(ToastKind kind) {
    switch (kind) {
        case ToastKind::Success:
            return AppIcon::Success;
        case ToastKind::Warning:
            return AppIcon::Warning;
        case ToastKind::Error:
            return AppIcon::Error;
        case ToastKind::Info:
            // Info leaves the switch and shares the return below it with a value outside the
            // enumerators. Without a default label, a compiler can still warn about a kind that
            // has no case.
            break;
    }
    return AppIcon::Info;
}

}  // namespace

QColor ToastFlat::kindColor(ToastKind kind) {
    switch (kind) {
        case ToastKind::Success:
            return NamedColors::green;
        case ToastKind::Warning:
            return NamedColors::orange;
        case ToastKind::Error:
            return NamedColors::red;
        case ToastKind::Info:
            break;
    }
    return NamedColors::blue;
}

ToastFlat::ToastFlat(QWidget* host, const QString& title, const QString& description,
                     ToastKind kind, int displayMilliseconds)
    : TimedNotice(host, Lane::TopRight, kToastWidth, displayMilliseconds), _kind(kind) {
    const AppTheme theme = currentAppTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 8, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(
        iconPixmap(kindIcon(kind), kindColor(kind), kToastIconSize, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);

    // The stretch of 1 gives the text all the spare width, which pushes the close button to the
    // right edge.
    row->addLayout(titleAndText(title, description, QStringLiteral("toast")), 1);

    auto* closeButton = new QToolButton(this);
    closeButton->setAutoRaise(true);
    closeButton->setIcon(coloredIcon(AppIcon::Close, theme.text.bodyColor, 16));
    closeButton->setIconSize(QSize(16, 16));
    closeButton->setCursor(Qt::PointingHandCursor);
    // The same path as a time-out: dismiss() also stops the timer, so it does not fire for a
    // notice already closed by hand.
    connect(closeButton, &QToolButton::clicked, this, &ToastFlat::dismiss);
    row->addWidget(closeButton, 0, Qt::AlignTop);
    present();
}

void ToastFlat::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kindColor(_kind), 1));
    painter.setBrush(raisedSurface(currentAppTheme()));
    // A pen one pixel wide is centred on its path, so the box is drawn half a pixel inwards. At a
    // width of 360 the path runs from 0.5 to 359.5 and the outline fills whole pixels; on rect()
    // itself its outer half would be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kToastCornerRadius,
                            kToastCornerRadius);
}

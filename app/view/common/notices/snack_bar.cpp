/*
 * Fills a timed notice with a title and a message and paints its rounded, slightly see-through
 * background, while the base class places, stacks and closes it.
 */
#include "view/common/notices/snack_bar.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/theme/surface_colors.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kSnackBarWidth = 640;
constexpr qreal kSnackBarCornerRadius = 15;

}  // namespace

SnackBar::SnackBar(QWidget* host, const QString& title, const QString& message,
                   int displayMilliseconds, SnackBarPlace place)
    : TimedNotice(host, place == SnackBarPlace::Bottom ? Lane::BottomCenter : Lane::TopCenter,
                  kSnackBarWidth, displayMilliseconds) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->addLayout(titleAndText(title, message, QStringLiteral("snackBar"),
                                   currentAppTheme().text.bodyLargeSize));
    // Has to come last: it fits the height to what the layout holds by now, then shows the notice
    // and starts its timer.
    present();
}

void SnackBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor background = raisedSurface(currentAppTheme());
    // At 0.95 a twentieth of what lies behind shows through, so the box still reads as floating
    // over the page.
    background.setAlphaF(0.95f);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(rect()), kSnackBarCornerRadius, kSnackBarCornerRadius);
}

/*
 * Draws a three-quarter arc whose start angle a looping animation carries from 0 to 360 degrees,
 * started by the show event and stopped by the hide event.
 */
#include "view/common/indicators/progress_ring.h"

#include "core/common/theme/custom_app_theme.h"

#include <QPainter>

namespace {

constexpr int kTurnMilliseconds = 1000;
constexpr int kRingWidth = 4;
// Qt counts arc angles in sixteenths of a degree.
constexpr int kArcSpan = 270 * 16;

}  // namespace

ProgressRing::ProgressRing(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("progressRing"));
    setFixedSize(kSize, kSize);
    _turn.setStartValue(0);
    _turn.setEndValue(360);
    _turn.setDuration(kTurnMilliseconds);
    _turn.setLoopCount(-1);
    // update has several overloads; the one without arguments is picked and the new value ignored,
    // since painting reads it from the animation.
    connect(&_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _turn.start();
}

void ProgressRing::hideEvent(QHideEvent* event) {
    _turn.stop();
    QWidget::hideEvent(event);
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(currentAppTheme().primaryColor, kRingWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The pen is centred on the arc's line, so an inset of 4 leaves its outer edge 2 clear of the
    // widget's border.
    const QRectF ring = QRectF(rect()).adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth);
    // Positive angles run counter-clockwise in Qt, so the negated value turns the arc clockwise:
    // 90 degrees gives -1440.
    painter.drawArc(ring, -_turn.currentValue().toInt() * 16, kArcSpan);
}

/*
 * Paints placeholder blocks with one gradient whose position comes from an endless animation; each
 * step of it requests a repaint. The animation runs only between the show and hide events, so a
 * hidden skeleton costs no repaints.
 */
#include "view/desktop/monitor/monitor_skeleton.h"

#include <QPainter>

namespace {

constexpr int kSkeletonShimmerMilliseconds = 1500;

}  // namespace

MonitorSkeleton::MonitorSkeleton(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("monitorSkeleton"));
    // The values are in widget widths. The band reaches 0.3 to each side, so it spans -0.8 to -0.2
    // at the start and 1.2 to 1.8 at the end: both lie outside the widget, which hides the jump
    // when the loop restarts.
    _shimmer.setStartValue(-0.5);
    _shimmer.setEndValue(1.5);
    _shimmer.setDuration(kSkeletonShimmerMilliseconds);
    _shimmer.setLoopCount(-1);
    connect(&_shimmer, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void MonitorSkeleton::showEvent(QShowEvent*) {
    _shimmer.start();
}

void MonitorSkeleton::hideEvent(QHideEvent*) {
    _shimmer.stop();
}

void MonitorSkeleton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor base(0xe0, 0xe0, 0xe0);
    const qreal at = _shimmer.currentValue().toDouble() * width();
    QLinearGradient band(at - width() * 0.3, 0, at + width() * 0.3, 0);
    band.setColorAt(0, base);
    band.setColorAt(0.5, QColor(0xf5, 0xf5, 0xf5));
    band.setColorAt(1, base);
    painter.setBrush(band);
    const qreal w = width();
    // Title and chevron, the chart, the stat rows, the heading, then process cards.
    QList<QRectF> blocks = {{0, 0, w * 0.3, 20}, {w - 24, 0, 24, 20}, {0, 32, w, 150}};
    // The four rows move y from 198 to 302, which puts the heading at 312.
    qreal y = 198;
    for (int row = 0; row < 4; ++row, y += 26) {
        blocks.append({0, y, w, 16});
    }
    blocks.append({0, y + 10, w * 0.45, 22});
    // The first card starts at 350 and the next follow every 150, leaving gaps of 16. At a height
    // of 600 there are two, the second cut off by the edge.
    for (y += 48; y < height(); y += 150) {
        blocks.append({0, y, w, 134});
    }
    for (const QRectF& block : blocks) {
        painter.drawRoundedRect(block, 6, 6);
    }
}

/*
 * Blurs an image by rendering it through a temporary graphics scene, and uses that to cut a
 * blurred piece out of a window snapshot. The piece is worked on in physical pixels: copied with a
 * border onto a filled canvas, blurred, trimmed, and given the snapshot's pixel ratio again.
 */
#include "view/common/overlays/backdrop_blur.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>

#include <cmath>

QImage blurImage(const QImage& source, qreal sigma) {
    QGraphicsScene scene;
    auto* item = scene.addPixmap(QPixmap::fromImage(source));
    auto* effect = new QGraphicsBlurEffect;
    // Qt's blur radius spans about three standard deviations.
    effect->setBlurRadius(3 * sigma);
    effect->setBlurHints(QGraphicsBlurEffect::QualityHint);
    // The item takes ownership of the effect and the scene owns the item, so both go with the
    // scene on return.
    item->setGraphicsEffect(effect);
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    scene.render(&painter, QRectF(result.rect()), QRectF(source.rect()));
    return result;
}

QPixmap blurredBackdrop(const QPixmap& snapshot, const QRect& area, qreal sigma,
                        const QColor& fill) {
    const qreal ratio = snapshot.devicePixelRatio();
    const int margin = static_cast<int>(std::ceil(3 * sigma));
    // Blur a little more than the area so that its edges draw on real neighbours.
    const QRect physical(
        QPoint(std::lround(area.x() * ratio), std::lround(area.y() * ratio)),
        QSize(std::lround(area.width() * ratio), std::lround(area.height() * ratio)));
    const QRect padded = physical.adjusted(-margin, -margin, margin, margin);
    QImage pixels = snapshot.toImage();
    // With a ratio of 1, drawImage() below counts in raw pixels, as the rectangles do.
    pixels.setDevicePixelRatio(1.0);
    // If the padded area starts at x = -15, the part inside starts at 0 and is drawn at 0 - (-15)
    // = 15; the 15 columns before it keep the fill.
    const QRect inside = padded & pixels.rect();
    QImage region(padded.size(), QImage::Format_ARGB32_Premultiplied);
    region.fill(fill);
    {
        QPainter painter(&region);
        painter.drawImage(inside.topLeft() - padded.topLeft(), pixels, inside);
    }
    const QImage blurred =
        blurImage(region, sigma * ratio).copy(margin, margin, physical.width(), physical.height());
    QPixmap result = QPixmap::fromImage(blurred);
    result.setDevicePixelRatio(ratio);
    return result;
}

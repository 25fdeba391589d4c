/*
 * Loads a Lottie animation through rlottie and paints its current frame. A timer advances the
 * frame number and requests a repaint; showing starts it and hiding stops it, so the position is
 * kept while hidden. When loading fails, the timer is neither connected nor started.
 */
#include "view/common/indicators/lottie_view.h"

#include "common/console.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <rlottie.h>

#include <algorithm>
#include <cmath>

LottieView::LottieView(const QString& resource, QWidget* parent) : QWidget(parent) {
    QFile file(resource);
    if (file.open(QIODevice::ReadOnly)) {
        // The resource path is the cache key: every view of one animation shares its model.
        _animation =
            rlottie::Animation::loadFromData(file.readAll().toStdString(), resource.toStdString());
    }
    if (!_animation) {
        printLine(QStringLiteral("Animation not loaded: ") + resource);
        return;
    }
    const double rate = _animation->frameRate() > 0 ? _animation->frameRate() : 30;
    // The frame rate becomes whole milliseconds, at least 1: 60 frames a second give 16.67,
    // rounded to 17.
    _ticks.setInterval(std::max(1, static_cast<int>(std::lround(1000 / rate))));
    connect(&_ticks, &QTimer::timeout, this, &LottieView::advance);
}

// Defined here because the header only forward-declares the animation type, which unique_ptr must
// see complete to delete.
LottieView::~LottieView() = default;

int LottieView::frameCount() const {
    return _animation ? static_cast<int>(_animation->totalFrame()) : 0;
}

void LottieView::advance() {
    // The lower bound of 1 avoids a division by zero when there are no frames.
    _frame = (_frame + 1) % std::max(1, frameCount());
    update();
}

void LottieView::showEvent(QShowEvent*) {
    if (_animation) {
        _ticks.start();
    }
}

void LottieView::hideEvent(QHideEvent*) {
    _ticks.stop();
}

void LottieView::paintEvent(QPaintEvent*) {
    if (!_animation || width() <= 0 || height() <= 0) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)),
                       static_cast<int>(std::ceil(height() * ratio)));
    QImage frame(pixels, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    // rlottie writes straight into the image's memory, so the row stride is passed along with the
    // size.
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(frame.bits()), pixels.width(),
                             pixels.height(), frame.bytesPerLine());
    _animation->renderSync(static_cast<size_t>(_frame), surface);
    frame.setDevicePixelRatio(ratio);
    QPainter(this).drawImage(QPoint(0, 0), frame);
}

/*
 * Paints an icon in a colour that a looping animation moves between transparent and the pulse
 * colour. New settings rebuild the colour keys and request a repaint; each paint asks
 * currentColor() and renders the icon afresh in it.
 */
#include "view/common/indicators/breathing_icon.h"

#include <QPainter>

namespace {

QColor transparentOf(QColor color) {
    color.setAlpha(0);
    return color;
}

}  // namespace

BreathingIcon::BreathingIcon(BreathingIconSettings settings, QWidget* parent)
    : QWidget(parent), _settings(std::move(settings)) {
    _animation.setDuration(2 * kHalfBreathMilliseconds);
    _animation.setLoopCount(-1);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this] {
        if (_settings.breathing) {
            update();
        }
    });
    setSettings(_settings);
    _animation.start();
}

void BreathingIcon::setSettings(BreathingIconSettings settings) {
    _settings = std::move(settings);
    const QColor rest = transparentOf(_settings.restingColor);
    // The first and last keys are equal, so the loop has no jump; the pulse colour is reached
    // halfway through the 2000 ms.
    _animation.setKeyValues({{0.0, rest}, {0.5, _settings.pulseColor}, {1.0, rest}});
    if (_settings.breathing) {
        // start() does nothing on a running animation, so stopping first is what makes the breath
        // begin again from its transparent end.
        _animation.stop();
        _animation.start();
    } else {
        _animation.stop();
    }
    updateGeometry();
    update();
}

QColor BreathingIcon::currentColor() const {
    if (!_settings.breathing) {
        return _settings.restingColor;
    }
    return _animation.currentValue().value<QColor>();
}

QSize BreathingIcon::sizeHint() const {
    return {_settings.size, _settings.size};
}

void BreathingIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap pixmap =
        iconPixmap(_settings.icon, currentColor(), _settings.size, devicePixelRatioF());
    painter.drawPixmap((width() - _settings.size) / 2, (height() - _settings.size) / 2, pixmap);
}

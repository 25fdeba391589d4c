#include "core/common/util/color_util.h"

#include <algorithm>

QColor adjustColorBrightness(const QColor& color, double factor) {
    const QColor hsl = color.toHsl();
    const float lightness = std::clamp(hsl.lightnessF() * static_cast<float>(factor), 0.0f, 1.0f);
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness, hsl.alphaF()).toRgb();
}

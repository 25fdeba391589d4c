#pragma once

#include <QColor>

// The colour with its HSL lightness multiplied by `factor` and clamped to 0..1; hue,
// saturation and opacity stay as they are. The themes derive their border and scroll-bar
// shades this way, and the overlays their tints.
QColor adjustColorBrightness(const QColor& color, double factor);

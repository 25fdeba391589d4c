#pragma once
// Screens here give text sizes in pixels, Qt's fonts default to points.

#include <QFont>

// `base` at `pixelSize` pixels.
QFont pixelFont(const QFont& base, int pixelSize);

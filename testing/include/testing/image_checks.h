#pragma once
// Pixel checks for screenshots: a blank or wrongly coloured window fails them.

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace testing_support {

// The largest difference of the two colours in one of red, green and blue.
inline int channelDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// How many pixels of `area` in `image` lie within `tolerance` of `color`.
inline int pixelsNear(const QImage& image, const QRect& area, const QColor& color,
                      int tolerance = 24) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += channelDistance(image.pixelColor(x, y), color) <= tolerance;
        }
    }
    return count;
}

}  // namespace testing_support

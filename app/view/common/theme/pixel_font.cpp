/*
 * Sizes a copy, so the font passed in keeps its own size.
 */
#include "view/common/theme/pixel_font.h"

QFont pixelFont(const QFont& base, int pixelSize) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    return font;
}

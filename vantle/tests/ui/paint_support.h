#pragma once
// Shared by the painter tests: a theme whose colours are easy to tell apart, a style on a
// font the project installs, lines built cell by cell and pixels read back from an
// offscreen image.

#include "vantle/buffer_line.h"
#include "vantle/cursor_style.h"
#include "vantle/ui/terminal_style.h"
#include "vantle/ui/terminal_theme.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <cstdlib>
#include <ostream>

namespace vantle::paint_test {

inline TerminalTheme testTheme() {
    return {
        .cursor = QColor(0xFF, 0x80, 0x00),
        .selection = QColor(0xFF, 0xFF, 0xFF, 0x40),
        .foreground = QColor(0xE0, 0xE0, 0xE0),
        .background = QColor(0x20, 0x20, 0x20),
        .black = QColor(0x00, 0x00, 0x00),
        .red = QColor(0xCD, 0x31, 0x31),
        .green = QColor(0x0D, 0xBC, 0x79),
        .yellow = QColor(0xE5, 0xE5, 0x10),
        .blue = QColor(0x24, 0x72, 0xC8),
        .magenta = QColor(0xBC, 0x3F, 0xBC),
        .cyan = QColor(0x11, 0xA8, 0xCD),
        .white = QColor(0xE5, 0xE5, 0xE5),
        .brightBlack = QColor(0x66, 0x66, 0x66),
        .brightRed = QColor(0xF1, 0x4C, 0x4C),
        .brightGreen = QColor(0x23, 0xD1, 0x8B),
        .brightYellow = QColor(0xF5, 0xF5, 0x43),
        .brightBlue = QColor(0x3B, 0x8E, 0xEA),
        .brightMagenta = QColor(0xD6, 0x70, 0xD6),
        .brightCyan = QColor(0x29, 0xB8, 0xDB),
        .brightWhite = QColor(0xFF, 0xFF, 0xFF),
        .searchHitBackground = QColor(0xFF, 0xFF, 0x2B),
        .searchHitBackgroundCurrent = QColor(0x31, 0xFF, 0x26),
        .searchHitForeground = QColor(0x00, 0x00, 0x00),
    };
}

// DejaVu Sans Mono (fonts-dejavu-core) at 16 px: an "m" advances 1233/2048 em, about
// 9.63 px, and a line of 1.2 is 19.2 px.
inline TerminalStyle testStyle() {
    TerminalStyle style;
    style.fontSize = 16;
    style.fontFamily = QStringLiteral("DejaVu Sans Mono");
    return style;
}

// Not a colour of the test theme: a pixel left in it was not painted.
inline const QColor kUnpainted(0xFF, 0x00, 0xFF);

inline QImage canvasImage(int width, int height, QColor fill = kUnpainted) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// The pixel that contains the logical point.
inline QColor pixelAt(const QImage& image, QPointF point) {
    return image.pixelColor(static_cast<int>(point.x()), static_cast<int>(point.y()));
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Writes one cell the way the terminal does; code point 0 leaves it without a character
// (an erased cell, or a wide character's placeholder).
inline void putCell(BufferLine& line, int column, char32_t codePoint, const CursorStyle& pen,
                    int width = 1) {
    line.setCell(column, pen, codePoint == 0 ? 0 : makeContent(codePoint, width));
}

inline CursorStyle pen(uint32_t foreground, uint32_t background = 0, uint32_t flags = 0) {
    CursorStyle style;
    style.foreground = foreground;
    style.background = background;
    style.flags = flags;
    return style;
}

}  // namespace vantle::paint_test

QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor& color, std::ostream* out) {
    *out << color.name(QColor::HexArgb).toStdString();
}
QT_END_NAMESPACE

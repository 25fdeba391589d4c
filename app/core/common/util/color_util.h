#pragma once
// Colours as the themes and the stored records write them: lightness changes, the
// hexadecimal forms of the highlight rules and host groups, and CSS text.

#include <QColor>
#include <QString>

#include <optional>

// The colour with its HSL lightness multiplied by `factor` and clamped to 0..1; hue,
// saturation and opacity stay as they are. The themes derive their border and scroll-bar
// shades this way, and the overlays their tints.
QColor adjustColorBrightness(const QColor& color, double factor);

// A colour written as hexadecimal text, the form the highlight rules store: an optional
// "#", then three digits (each doubled: "5AD" is 55AADD), six (red, green, blue; opaque) or
// eight (alpha, red, green, blue), in either case. Anything else, blanks around it
// included, gives nothing. QColor::fromString would also take names and 9 or 12 digits.
std::optional<QColor> parseColorText(const QString& text);

// A host group's stored colour: exactly eight hexadecimal digits, alpha, red, green, blue,
// without a prefix. Anything else gives nothing.
std::optional<QColor> parseArgbText(const QString& text);

// The colour as a host group stores it: "AARRGGBB" in upper case.
QString argbText(const QColor& color);

// The colour as a style sheet writes it: "rgba(r, g, b, alpha)", alpha from 0 to 1.
QString cssRgbaText(const QColor& color);

/*
 * Converts colours to and from their stored and style sheet texts, and scales their lightness.
 * parseColorText() does the decoding; parseArgbText() only narrows its input to the eight-digit
 * form that argbText() writes.
 */
#include "core/common/util/color_util.h"

#include <algorithm>
#include <cstdint>

namespace {

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}  // namespace

QColor adjustColorBrightness(const QColor& color, double factor) {
    const QColor hsl = color.toHsl();
    // Lightness 0.4 times 1.5 gives 0.6; times 3 it would be 1.2, which the clamp makes 1.0,
    // white.
    const float lightness = std::clamp(hsl.lightnessF() * static_cast<float>(factor), 0.0f, 1.0f);
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness, hsl.alphaF()).toRgb();
}

std::optional<QColor> parseColorText(const QString& text) {
    const QStringView digits = QStringView(text).mid(text.startsWith(u'#') ? 1 : 0);
    const qsizetype length = digits.size();
    // The digits are checked first because toUInt() in base 16 would also accept a prefix, as in
    // "0x1".
    if ((length != 3 && length != 6 && length != 8) ||
        !std::all_of(digits.begin(), digits.end(), isHexDigit)) {
        return std::nullopt;
    }
    // Eight digits at most: the value fits in 32 bits.
    const uint32_t value = digits.toUInt(nullptr, 16);
    if (length == 3) {
        // For "5AD", shift 8 picks 5, and 5 * 0x11 is 0x55; shifts 4 and 0 give 0xAA and 0xDD.
        const auto doubled = [value](int shift) { return int((value >> shift) & 0xF) * 0x11; };
        return QColor(doubled(8), doubled(4), doubled(0));
    }
    return length == 6 ? QColor::fromRgb(0xFF000000u | value) : QColor::fromRgba(value);
}

std::optional<QColor> parseArgbText(const QString& text) {
    if (text.size() != 8 || text.startsWith(u'#')) {
        return std::nullopt;
    }
    return parseColorText(text);
}

QString argbText(const QColor& color) {
    // Padding to eight digits keeps a low alpha readable: fully transparent red is "00FF0000".
    return QStringLiteral("%1").arg(color.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

QString cssRgbaText(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

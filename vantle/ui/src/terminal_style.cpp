/*
 * Turns the terminal's text settings into a QFont. TerminalStyle holds the settings shared by all
 * text, toTextStyle() combines them with the colours and attributes of one piece of text, and
 * font() on the result resolves families, size and weight for Qt.
 */
#include "vantle/ui/terminal_style.h"

#include <QtMath>

#include <algorithm>
#include <utility>

namespace vantle {
namespace {

constexpr std::pair<const char*, QFont::StyleHint> kGenericFamilies[] = {
    {"monospace", QFont::Monospace},
    {"sans-serif", QFont::SansSerif},
    {"serif", QFont::Serif},
};

// Matches the whole name regardless of case, so "Monospace" is generic while "DejaVu Sans Mono" is
// not.
std::optional<QFont::StyleHint> genericFamilyHint(const QString& family) {
    for (const auto& [name, hint] : kGenericFamilies) {
        if (family.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            return hint;
        }
    }
    return std::nullopt;
}

}  // namespace

// Colours and line height are not part of a QFont, so whoever draws the text has to apply them
// separately.
QFont TerminalTextStyle::font(const TextScaler& scaler) const {
    QStringList families;
    std::optional<QFont::StyleHint> hint;
    // Real family names keep their order, which is the order Qt tries them in. Generic names turn
    // into a style hint, and the first one wins: the default fallbacks list monospace before
    // sans-serif, so they ask for a monospace face.
    const auto take = [&](const QString& family) {
        if (family.isEmpty()) {
            return;
        }
        if (const auto generic = genericFamilyHint(family)) {
            if (!hint) {
                hint = generic;
            }
            return;
        }
        families.append(family);
    };
    take(fontFamily);
    for (const QString& family : fallbackFamilies) {
        take(family);
    }

    QFont font;
    font.setFamilies(families);
    if (hint) {
        font.setStyleHint(*hint);
    }
    // Qt rejects a pixel size of 0 or less. A scaled size of 12.6 becomes 13, and 0.3 becomes 1.
    font.setPixelSize(std::max(1, qRound(scaler.scale(fontSize))));
    font.setWeight(static_cast<QFont::Weight>(fontWeight));
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// Earlier entries take precedence. The last two are generic names, which font() uses as a hint and
// not as families.
QStringList TerminalStyle::defaultFallbackFamilies() {
    return {
        QStringLiteral("Menlo"),
        QStringLiteral("Monaco"),
        QStringLiteral("Consolas"),
        QStringLiteral("Liberation Mono"),
        QStringLiteral("Courier New"),
        // Linux has none of the five above unless someone installed them; without a
        // monospace face here, digits and '*' would come from the emoji font below.
        QStringLiteral("DejaVu Sans Mono"),
        QStringLiteral("Noto Sans Mono CJK SC"),
        QStringLiteral("Noto Sans Mono CJK TC"),
        QStringLiteral("Noto Sans Mono CJK KR"),
        QStringLiteral("Noto Sans Mono CJK JP"),
        QStringLiteral("Noto Sans Mono CJK HK"),
        QStringLiteral("Noto Color Emoji"),
        QStringLiteral("Noto Sans Symbols"),
        QStringLiteral("monospace"),
        QStringLiteral("sans-serif"),
    };
}

TerminalTextStyle TerminalStyle::toTextStyle(std::optional<QColor> color,
                                             std::optional<QColor> backgroundColor, bool bold,
                                             bool italic, bool underline) const {
    return {
        .color = color,
        .backgroundColor = backgroundColor,
        .fontSize = fontSize,
        .fontWeight = bold ? 700 : 400,
        .italic = italic,
        .underline = underline,
        .lineHeight = lineHeight,
        .fontFamily = fontFamily,
        .fallbackFamilies = fallbackFamilies,
    };
}

}  // namespace vantle

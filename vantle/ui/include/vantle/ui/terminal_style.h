#pragma once
// The fonts of terminal text, and the text style all terminal text is laid out in.
//
// Sizes are logical pixels. Qt's font engines render whole pixel sizes, so a scaled size
// is rounded to the nearest pixel when it becomes a font.
//
// Generic family names in the lists ("monospace", "sans-serif", "serif") are no font
// files on Linux: the first one met becomes the font's style hint, which fontconfig
// answers with the system's font of that kind when no named family is installed.

#include "vantle/ui/text_scaler.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantle {

// Colours, size and face of a run of terminal text.
struct TerminalTextStyle {
    std::optional<QColor> color;
    std::optional<QColor> backgroundColor;
    double fontSize = 0;
    int fontWeight = 400;
    bool italic = false;
    bool underline = false;
    // Height of a line of this text as a multiple of the font size.
    double lineHeight = 1;
    // Empty: the fallback list alone decides.
    QString fontFamily;
    QStringList fallbackFamilies;

    // The Qt font of this style at the scaled size.
    QFont font(const TextScaler& scaler) const;

    friend bool operator==(const TerminalTextStyle&, const TerminalTextStyle&) = default;
};

struct TerminalStyle {
    double fontSize = 16;
    double lineHeight = 1.2;
    QString fontFamily;
    QStringList fallbackFamilies = defaultFallbackFamilies();

    // "Menlo", "Monaco", "Consolas", "Liberation Mono", "Courier New", "DejaVu Sans Mono",
    // the Noto Sans Mono CJK families, "Noto Color Emoji", "Noto Sans Symbols", "monospace",
    // "sans-serif".
    static QStringList defaultFallbackFamilies();

    // Weight 700 when bold, else 400; the style's size, line height and families.
    TerminalTextStyle toTextStyle(std::optional<QColor> color = std::nullopt,
                                  std::optional<QColor> backgroundColor = std::nullopt,
                                  bool bold = false, bool italic = false,
                                  bool underline = false) const;

    friend bool operator==(const TerminalStyle&, const TerminalStyle&) = default;
};

}  // namespace vantle

#pragma once
// Terminal text laid out once, as Qt glyph runs ready to be drawn any number of times:
// the glyph cache keeps one per glyph appearance, the cell size is measured on one.
//
// The text goes on one line of unbounded width whose box is the style's line height
// times the font's pixel size. Every run sits on the baseline of the style's primary font,
// centred in the box, so that glyphs from fallback fonts line up with the rest. Glyph
// positions are relative to the box's top-left.

#include "vantle/ui/terminal_style.h"
#include "vantle/ui/text_scaler.h"

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <vector>

namespace vantle {

class TerminalParagraph {
public:
    // The glyphs of one font, positioned in the box.
    struct Run {
        QRawFont font;
        QGlyphRun::GlyphRunFlags flags;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };

    static TerminalParagraph layout(const QString& text, const TerminalTextStyle& style,
                                    const TextScaler& scaler);

    // The same glyphs in another colour.
    TerminalParagraph withColor(const QColor& color) const;

    // The width of the text: the sum of its advances.
    double maxIntrinsicWidth() const { return _width; }
    double height() const { return _height; }

    const std::vector<Run>& runs() const { return _runs; }
    // The text colour.
    const QPen& pen() const { return _pen; }
    // False when drawing the runs changes no pixel (a space without decoration), so that
    // blanks cost nothing to paint.
    bool hasInk() const { return _hasInk; }

private:
    std::vector<Run> _runs;
    QPen _pen;
    double _width = 0;
    double _height = 0;
    bool _hasInk = false;
};

}  // namespace vantle

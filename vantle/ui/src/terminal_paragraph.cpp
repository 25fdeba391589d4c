/*
 * Lays out a short text once as positioned glyph runs that can be drawn again without the text
 * engine. The height comes from the style's line height, and the glyphs are shifted to sit centred
 * in it.
 */
#include "vantle/ui/terminal_paragraph.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QTextLayout>

#include <limits>

namespace vantle {
namespace {

// Underlines and similar strokes count as ink even over blanks. Otherwise a run has ink if at
// least one glyph has a non-empty outline box, which a space normally lacks.
bool runHasInk(const TerminalParagraph::Run& run) {
    if (run.flags & (QGlyphRun::Underline | QGlyphRun::Overline | QGlyphRun::StrikeOut)) {
        return true;
    }
    for (const quint32 glyph : run.glyphs) {
        if (!run.font.boundingRect(glyph).isEmpty()) {
            return true;
        }
    }
    return false;
}

}  // namespace

TerminalParagraph TerminalParagraph::layout(const QString& text, const TerminalTextStyle& style,
                                            const TextScaler& scaler) {
    const QFont font = style.font(scaler);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A huge width keeps the text on one line.
    line.setLineWidth(std::numeric_limits<qreal>::max() / 4);
    layout.endLayout();

    TerminalParagraph paragraph;
    paragraph._width = line.naturalTextWidth();
    // QFont gives a pixel size of -1 for fonts sized in points, so the style's font must be sized
    // in pixels.
    paragraph._height = style.lineHeight * font.pixelSize();
    paragraph._pen = QPen(style.color.value_or(Qt::black));

    const QFontMetricsF metrics(font);
    // Spare height is split evenly above and below. A height of 20 with ascent 12 and descent 4
    // puts the baseline at 14.
    const double baseline =
        (paragraph._height - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    for (const QGlyphRun& glyphRun : layout.glyphRuns()) {
        Run run{glyphRun.rawFont(), glyphRun.flags(), glyphRun.glyphIndexes(),
                glyphRun.positions()};
        for (QPointF& position : run.positions) {
            // Qt placed the glyphs on a baseline at line.ascent(); this moves them to the centred
            // one.
            position.ry() += baseline - line.ascent();
        }
        paragraph._hasInk = paragraph._hasInk || runHasInk(run);
        paragraph._runs.push_back(std::move(run));
    }
    return paragraph;
}

TerminalParagraph TerminalParagraph::withColor(const QColor& color) const {
    // The runs are copied as they are, and just the pen changes, so recolouring needs no layout.
    TerminalParagraph paragraph = *this;
    paragraph._pen = QPen(color);
    return paragraph;
}

}  // namespace vantle

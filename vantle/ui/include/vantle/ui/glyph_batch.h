#pragma once
// Glyphs of neighbouring cells drawn with one call: Qt's cost per glyph-run draw is many
// times its cost per glyph, and a screen of text is mostly runs of cells in one font and
// one colour.
//
// Glyphs gather while they share font, colour and decoration; a glyph that differs draws
// the gathered ones first. Whoever draws anything else on the canvas between two glyphs
// (a cell background) flushes first, so the order on the canvas stays that of the calls.
// The buffers keep their capacity, so that gathering allocates nothing once warm.

#include "vantle/ui/terminal_paragraph.h"

#include <QGlyphRun>
#include <QPen>
#include <QPointF>
#include <QRawFont>

#include <vector>

class QPainter;

namespace vantle {

class GlyphBatch {
public:
    // Adds the glyphs of `glyph` with its box's top-left at topLeft.
    void add(QPainter& canvas, const TerminalParagraph& glyph, QPointF topLeft);
    // Draws what was gathered. Leaves the canvas's pen set to its colour.
    void flush(QPainter& canvas);

private:
    bool matches(const TerminalParagraph& glyph, const TerminalParagraph::Run& run) const;

    std::vector<quint32> _glyphs;
    std::vector<QPointF> _positions;
    QRawFont _font;
    QPen _pen;
    QGlyphRun::GlyphRunFlags _flags;
    QGlyphRun _run;
};

}  // namespace vantle

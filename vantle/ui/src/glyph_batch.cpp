/*
 * Gathers consecutive glyphs of equal font, flags and pen into one draw call: add draws what has
 * gathered when one of these changes, and the last batch appears only once the caller flushes.
 */
#include "vantle/ui/glyph_batch.h"

#include <QPainter>

namespace vantle {

bool GlyphBatch::matches(const TerminalParagraph& glyph, const TerminalParagraph::Run& run) const {
    return run.flags == _flags && run.font == _font && glyph.pen() == _pen;
}

void GlyphBatch::add(QPainter& canvas, const TerminalParagraph& glyph, QPointF topLeft) {
    if (!glyph.hasInk()) {
        return;
    }
    for (const TerminalParagraph::Run& run : glyph.runs()) {
        if (!_glyphs.empty() && !matches(glyph, run)) {
            flush(canvas);
        }
        if (_glyphs.empty()) {
            _font = run.font;
            _pen = glyph.pen();
            _flags = run.flags;
        }
        for (qsizetype i = 0; i < run.glyphs.size(); ++i) {
            _glyphs.push_back(run.glyphs[i]);
            // Positions become canvas coordinates here, so flush draws at the origin.
            _positions.push_back(topLeft + run.positions[i]);
        }
    }
}

void GlyphBatch::flush(QPainter& canvas) {
    if (_glyphs.empty()) {
        return;
    }
    _run.setRawFont(_font);
    _run.setFlags(_flags);
    // setRawData keeps pointers instead of copying, so both arrays must stay unchanged until the
    // draw is done.
    _run.setRawData(_glyphs.data(), _positions.data(), static_cast<int>(_glyphs.size()));
    canvas.setPen(_pen);
    canvas.drawGlyphRun(QPointF(), _run);
    _glyphs.clear();
    _positions.clear();
}

}  // namespace vantle

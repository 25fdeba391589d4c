#pragma once
// Draws terminal cells: a line's backgrounds and glyphs, and the cursor block.
//
// Colours: a default foreground is the theme's foreground, a default background draws
// nothing (the view's fill shows), named and palette colours index the 256-colour palette
// built from the theme, RGB colours are opaque. A named or palette index beyond the
// palette (a highlight pass may write one) reads as the default colour of its role.
// Inverse swaps the roles: the background is the foreground resolved as a foreground,
// the glyph takes the background resolved as a background. Faint halves the glyph's
// opacity. Bold, italic and underline choose the face; blink, invisible and
// strikethrough are stored in cells but not drawn.
//
// Cells are drawn one after the other, background then glyph, so the next cell's
// background may cover the overhang of a wide or bold glyph. A wide character's background
// spans both its cells; every background is one pixel wider than its cells so that
// neighbouring backgrounds leave no hairline gap.
//
// The palette and the cell size are computed on first use. Changing the theme rebuilds
// the palette, changing the text style or scale (or the system fonts) re-measures the
// cell; each of these empties the glyph cache, which nothing else does. Under the glyph
// cache lies a cache of colourless glyph shapes, which only style, scale and font changes
// empty.
//
// Painting allocates nothing once every glyph on screen is in the cache. It leaves the
// canvas's pen and brush changed.

#include "vantle/buffer_line.h"
#include "vantle/ui/glyph_batch.h"
#include "vantle/ui/glyph_run_cache.h"
#include "vantle/ui/palette_builder.h"
#include "vantle/ui/terminal_style.h"
#include "vantle/ui/terminal_theme.h"
#include "vantle/ui/text_scaler.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <optional>

class QPainter;

namespace vantle {

class TerminalPainter {
public:
    TerminalPainter(TextScaler textScaler, TerminalStyle textStyle, TerminalTheme theme);

    // One cell in logical pixels: a tenth of the width of "mmmmmmmmmm", and the line height
    // of the scaled font. Neither is rounded.
    QSizeF cellSize() const;

    const TerminalTheme& theme() const { return _theme; }
    void setTheme(const TerminalTheme& theme);
    const TerminalStyle& textStyle() const { return _textStyle; }
    void setTextStyle(const TerminalStyle& textStyle);
    const TextScaler& textScaler() const { return _textScaler; }
    void setTextScaler(const TextScaler& textScaler);
    // The system fonts changed: re-measure the cell and drop every laid-out glyph.
    void clearFontCache();

    // A cell's colour words as the painter reads them (see above).
    QColor resolveForegroundColor(uint32_t colorWord) const;
    QColor resolveBackgroundColor(uint32_t colorWord) const;

    // Paints the cells of `line` below its length, column 0 with its top-left at offset.
    void paintLine(QPainter& canvas, QPointF offset, const BufferLine& line);
    // One cell at offset in the cursor colour: filled with the focus, outlined without.
    void paintCursor(QPainter& canvas, QPointF offset, bool hasFocus) const;

    const GlyphRunCache& glyphCache() const { return _glyphCache; }

private:
    // The colour a word names itself; none for the default and for an index beyond the
    // palette.
    std::optional<QColor> explicitColor(uint32_t colorWord) const;
    const ColorPalette& colorPalette() const;
    void paintGlyph(QPainter& canvas, QPointF topLeft, const BufferLine& line, int column,
                    const uint32_t* cell);
    const TerminalParagraph& layoutGlyph(const GlyphKeyView& key);

    mutable std::optional<ColorPalette> _colorPalette;
    mutable std::optional<QSizeF> _cellSize;
    GlyphRunCache _glyphCache;
    // The same glyphs without colour, keyed by code point, marks, face and scale: a known
    // character in a new colour costs a copy, not a text layout (a true-colour gradient
    // makes nearly every cell's appearance new).
    GlyphRunCache _shapeCache;
    GlyphBatch _glyphBatch;
    TextScaler _textScaler;
    TerminalStyle _textStyle;
    TerminalTheme _theme;
};

}  // namespace vantle

/*
 * Paints terminal lines and the cursor cell by cell onto a QPainter. paintLine() fills backgrounds
 * and queues glyphs in a batch, which it flushes before a fill and at the end of the line. Glyphs
 * come from two caches: one holds uncoloured shapes, the other finished glyphs in their colours,
 * so a colour change costs no new text layout. Cell size and palette are computed on first use and
 * dropped when the font or theme changes.
 */
#include "vantle/ui/terminal_painter.h"

#include <QPainter>
#include <QPen>

#include <string>
#include <utility>

namespace vantle {
namespace {

constexpr char32_t kSpace = U' ';
// An underlined blank is laid out as a no-break space, so that its underline never
// depends on how a text engine treats a line's trailing space.
constexpr char32_t kNoBreakSpace = U'\u00A0';
constexpr double kFaintOpacity = 0.5;
// The flags that change a glyph's shape rather than its colour.
constexpr uint32_t kShapeFlags = kFlagBold | kFlagItalic | kFlagUnderline;
const QString kMeasureText = QStringLiteral("mmmmmmmmmm");

}  // namespace

TerminalPainter::TerminalPainter(TextScaler textScaler, TerminalStyle textStyle,
                                 TerminalTheme theme)
    : _textScaler(textScaler), _textStyle(std::move(textStyle)), _theme(std::move(theme)) {}

QSizeF TerminalPainter::cellSize() const {
    if (!_cellSize) {
        const TerminalParagraph measure =
            TerminalParagraph::layout(kMeasureText, _textStyle.toTextStyle(), _textScaler);
        // The width is an average over the ten letters of the sample; a sample 84 wide gives cells
        // 8.4 wide.
        _cellSize = QSizeF(measure.maxIntrinsicWidth() / kMeasureText.size(), measure.height());
    }
    return *_cellSize;
}

void TerminalPainter::setTheme(const TerminalTheme& theme) {
    if (theme == _theme) {
        return;
    }
    _theme = theme;
    // Palette and coloured glyphs depend on the theme. Shapes and cell size do not, so they are
    // kept.
    _colorPalette.reset();
    _glyphCache.clear();
}

void TerminalPainter::setTextStyle(const TerminalStyle& textStyle) {
    if (textStyle == _textStyle) {
        return;
    }
    _textStyle = textStyle;
    clearFontCache();
}

void TerminalPainter::setTextScaler(const TextScaler& textScaler) {
    if (textScaler.scaleFactor == _textScaler.scaleFactor) {
        return;
    }
    _textScaler = textScaler;
    clearFontCache();
}

// Must run whenever the font may come out differently, since the cell size and both glyph caches
// derive from it.
void TerminalPainter::clearFontCache() {
    _cellSize.reset();
    _glyphCache.clear();
    _shapeCache.clear();
}

// An empty result means the cell names no usable colour: its kind is a default one or its palette
// index is out of range. The callers then use the theme's foreground or background, or paint no
// background.
std::optional<QColor> TerminalPainter::explicitColor(uint32_t colorWord) const {
    const uint32_t value = colorValue(colorWord);
    switch (colorKind(colorWord)) {
        case kColorNamed:
        case kColorPalette:
            if (value < kPaletteSize) {
                return colorPalette()[value];
            }
            return std::nullopt;
        case kColorRgb:
            return QColor::fromRgb(0xFF000000 | value);
        default:
            return std::nullopt;
    }
}

QColor TerminalPainter::resolveForegroundColor(uint32_t colorWord) const {
    return explicitColor(colorWord).value_or(_theme.foreground);
}

QColor TerminalPainter::resolveBackgroundColor(uint32_t colorWord) const {
    return explicitColor(colorWord).value_or(_theme.background);
}

const ColorPalette& TerminalPainter::colorPalette() const {
    if (!_colorPalette) {
        _colorPalette = PaletteBuilder(_theme).build();
    }
    return *_colorPalette;
}

void TerminalPainter::paintLine(QPainter& canvas, QPointF offset, const BufferLine& line) {
    const QSizeF cell = cellSize();
    const uint32_t* cells = line.cells();
    for (int column = 0; column < line.length();) {
        const uint32_t* words = cells + column * kCellWords;
        const int cellColumns = contentWidth(words[kContentWord]) == 2 ? 2 : 1;
        const QPointF topLeft(offset.x() + column * cell.width(), offset.y());
        // The extra pixel overlaps the next cell and hides seams at fractional widths. With cells
        // 8 wide, a double-width glyph in column 3 fills 17 pixels from x = 24.
        const QRectF background(topLeft, QSizeF(cell.width() * cellColumns + 1, cell.height()));
        // An inverse cell is filled even when its foreground is the default, because the theme's
        // foreground differs from what lies beneath. A normal cell without a colour of its own
        // leaves the canvas as it is.
        if (words[kFlagsWord] & kFlagInverse) {
            // Glyphs queued for earlier cells are drawn before the fill, which keeps the order
            // that painting cell by cell would give.
            _glyphBatch.flush(canvas);
            canvas.fillRect(background, resolveForegroundColor(words[kForegroundWord]));
        } else if (const auto color = explicitColor(words[kBackgroundWord])) {
            _glyphBatch.flush(canvas);
            canvas.fillRect(background, *color);
        }
        paintGlyph(canvas, topLeft, line, column, words);
        // A double-width glyph covers two columns, so its second cell is stepped over.
        column += cellColumns;
    }
    _glyphBatch.flush(canvas);
}

void TerminalPainter::paintGlyph(QPainter& canvas, QPointF topLeft, const BufferLine& line,
                                 int column, const uint32_t* cell) {
    // A cell without a character has its background painted already and needs no glyph.
    if (contentCodePoint(cell[kContentWord]) == 0) {
        return;
    }
    const GlyphKeyView key{
        .cell = {cell[kForegroundWord], cell[kBackgroundWord], cell[kFlagsWord],
                 cell[kContentWord]},
        .combiningMarks = line.combiningMarks(column),
        .scaleFactor = _textScaler.scaleFactor,
    };
    const TerminalParagraph* glyph = _glyphCache.getLayoutFromCache(key);
    if (!glyph) {
        glyph = &layoutGlyph(key);
    }
    _glyphBatch.add(canvas, *glyph, topLeft);
}

// Runs when the coloured glyph is missing. It finds or lays out the shape, recolours a copy and
// caches that under the full key.
const TerminalParagraph& TerminalPainter::layoutGlyph(const GlyphKeyView& key) {
    const uint32_t flags = key.cell.flags;
    // Colours are zeroed and the flags cut to those that affect shape, so a red bold A and a blue
    // faint bold A share one layout.
    const GlyphKeyView shapeKey{
        .cell = {0, 0, flags & kShapeFlags, key.cell.content},
        .combiningMarks = key.combiningMarks,
        .scaleFactor = key.scaleFactor,
    };
    const TerminalParagraph* shape = _shapeCache.getLayoutFromCache(shapeKey);
    if (!shape) {
        const bool underline = flags & kFlagUnderline;
        const TerminalTextStyle style = _textStyle.toTextStyle(
            std::nullopt, std::nullopt, flags & kFlagBold, flags & kFlagItalic, underline);
        const char32_t codePoint = contentCodePoint(key.cell.content);
        std::u32string text(1, underline && codePoint == kSpace ? kNoBreakSpace : codePoint);
        // The marks follow their base character in the same string, so the text engine can place
        // them on it.
        text.append(key.combiningMarks);
        shape = &_shapeCache.performAndCacheLayout(QString::fromStdU32String(text), style,
                                                   _textScaler, shapeKey);
    }

    // Inverse text takes the background colour, the counterpart of the swapped fill in
    // paintLine().
    QColor color = flags & kFlagInverse ? resolveBackgroundColor(key.cell.background)
                                        : resolveForegroundColor(key.cell.foreground);
    if (flags & kFlagFaint) {
        color.setAlphaF(kFaintOpacity);
    }
    return _glyphCache.cache(key, shape->withColor(color));
}

void TerminalPainter::paintCursor(QPainter& canvas, QPointF offset, bool hasFocus) const {
    const QRectF rect(offset, cellSize());
    // A focused cursor is a filled cell, an unfocused one just an outline.
    if (hasFocus) {
        canvas.fillRect(rect, _theme.cursor);
        return;
    }
    canvas.setPen(QPen(_theme.cursor, 1));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(rect);
}

}  // namespace vantle

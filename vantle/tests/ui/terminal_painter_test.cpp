#include "vantle/ui/terminal_painter.h"

#include "paint_support.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>

namespace vantle {
namespace {

using paint_test::kUnpainted;
using paint_test::near;
using paint_test::pen;
using paint_test::pixelAt;
using paint_test::putCell;
using paint_test::testStyle;
using paint_test::testTheme;

constexpr char32_t kFullBlock = U'\u2588';
constexpr uint32_t kRedNamed = kColorNamed | 1;
constexpr uint32_t kGreenNamed = kColorNamed | 2;
constexpr uint32_t kBlueNamed = kColorNamed | 4;

class TerminalPainterTest : public ::testing::Test {
protected:
    QSizeF cell() const { return painter.cellSize(); }

    // Paints `line` with column 0 at `offset` onto a fresh canvas of `fill`.
    QImage paint(const BufferLine& line, QPointF offset = {}, QColor fill = kUnpainted) {
        QImage image = paint_test::canvasImage(160, 40, fill);
        QPainter canvas(&image);
        painter.paintLine(canvas, offset, line);
        return image;
    }

    QPointF centreOf(int column, QPointF offset = {}) const {
        return offset + QPointF((column + 0.5) * cell().width(), cell().height() / 2);
    }

    // Pixels wholly inside the cell's box that differ from `fill`.
    int inkIn(const QImage& image, int column, QColor fill = kUnpainted) const {
        int ink = 0;
        const int left = static_cast<int>(std::ceil(column * cell().width()));
        const int right = static_cast<int>((column + 1) * cell().width());
        for (int y = 0; y < static_cast<int>(cell().height()); ++y) {
            for (int x = left; x < right; ++x) {
                ink += image.pixelColor(x, y) != fill;
            }
        }
        return ink;
    }

    TerminalTheme theme = testTheme();
    TerminalPainter painter{TextScaler{}, testStyle(), testTheme()};
};

TEST_F(TerminalPainterTest, MeasuresTheCellFromTheFontAndTheLineHeight) {
    EXPECT_NEAR(cell().width(), 16 * 1233.0 / 2048, 0.02);
    EXPECT_NEAR(cell().height(), 19.2, 1e-9);

    painter.setTextScaler(TextScaler{.scaleFactor = 1.5});
    EXPECT_NEAR(cell().width(), 24 * 1233.0 / 2048, 0.02);
    EXPECT_NEAR(cell().height(), 28.8, 1e-9);

    TerminalStyle tall = testStyle();
    tall.lineHeight = 2;
    painter.setTextStyle(tall);
    EXPECT_NEAR(cell().height(), 48, 1e-9);
}

struct ColorCase {
    const char* name;
    uint32_t word;
    QColor foreground;
    QColor background;
};

TEST_F(TerminalPainterTest, ResolvesTheFourColourKinds) {
    const ColorCase cases[] = {
        {"default", 0, theme.foreground, theme.background},
        {"named red", kRedNamed, theme.red, theme.red},
        {"named bright white", kColorNamed | 15, theme.brightWhite, theme.brightWhite},
        {"palette 1 is the named red", kColorPalette | 1, theme.red, theme.red},
        {"palette cube", kColorPalette | 196, QColor(255, 0, 0), QColor(255, 0, 0)},
        {"palette grey", kColorPalette | 244, QColor(128, 128, 128), QColor(128, 128, 128)},
        {"RGB", 0x06123456, QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)},
        {"RGB as the highlight pass writes it", 0xFF00FF80, QColor(0x00, 0xFF, 0x80),
         QColor(0x00, 0xFF, 0x80)},
        {"bit 24 is no kind", 0x01000005, theme.foreground, theme.background},
        {"palette index beyond the palette", kColorPalette | 256, theme.foreground,
         theme.background},
        {"named index beyond the palette", kColorNamed | 0x00FFFFFF, theme.foreground,
         theme.background},
    };
    for (const ColorCase& c : cases) {
        EXPECT_EQ(painter.resolveForegroundColor(c.word), c.foreground) << c.name;
        EXPECT_EQ(painter.resolveBackgroundColor(c.word), c.background) << c.name;
    }
}

struct PixelCase {
    const char* name;
    char32_t codePoint;
    CursorStyle pen;
    QColor expected;
};

// A space has no ink, so its centre shows the background; a full block is all ink, so its
// centre shows the glyph colour.
TEST_F(TerminalPainterTest, PaintsBackgroundsAndGlyphColours) {
    const QColor faintRedOverCanvas((0xCD + 0xFF) / 2, 0x31 / 2, (0x31 + 0xFF) / 2);
    const PixelCase cases[] = {
        {"default background draws nothing", U' ', pen(0), kUnpainted},
        {"named background", U' ', pen(0, kBlueNamed), theme.blue},
        {"palette background", U' ', pen(0, kColorPalette | 232), QColor(8, 8, 8)},
        {"RGB background", U' ', pen(0, 0x06FF8000), QColor(0xFF, 0x80, 0x00)},
        {"background beyond the palette draws nothing", U' ', pen(0, kColorPalette | 999),
         kUnpainted},
        {"empty cell keeps its background", 0, pen(0, kBlueNamed), theme.blue},
        {"inverse default: background is the theme foreground", U' ', pen(0, 0, kFlagInverse),
         theme.foreground},
        {"inverse: background is the foreground", U' ', pen(kRedNamed, kGreenNamed, kFlagInverse),
         theme.red},
        {"inverse default: glyph is the theme background", kFullBlock, pen(0, 0, kFlagInverse),
         theme.background},
        {"inverse: glyph is the background", kFullBlock,
         pen(kRedNamed, kColorPalette | 21, kFlagInverse), QColor(0, 0, 255)},
        {"default glyph", kFullBlock, pen(0), theme.foreground},
        {"named glyph", kFullBlock, pen(kGreenNamed), theme.green},
        {"palette glyph", kFullBlock, pen(kColorPalette | 21), QColor(0, 0, 255)},
        {"RGB glyph", kFullBlock, pen(0x06123456), QColor(0x12, 0x34, 0x56)},
        {"bold keeps its colour", kFullBlock, pen(kColorNamed | 3, 0, kFlagBold), theme.yellow},
        {"faint is half opaque", kFullBlock, pen(kRedNamed, 0, kFlagFaint), faintRedOverCanvas},
        {"glyph beyond the palette is the theme foreground", kFullBlock, pen(kColorPalette | 300),
         theme.foreground},
    };
    for (const PixelCase& c : cases) {
        BufferLine line(4);
        putCell(line, 1, c.codePoint, c.pen);
        const QImage image = paint(line);
        EXPECT_PRED3(near, pixelAt(image, centreOf(1)), c.expected, 2) << c.name;
        EXPECT_EQ(pixelAt(image, centreOf(0)), kUnpainted) << c.name;
        EXPECT_EQ(pixelAt(image, centreOf(2)), kUnpainted) << c.name;
    }
}

TEST_F(TerminalPainterTest, FaintReplacesTheColoursOwnAlpha) {
    theme.foreground = QColor(0xFF, 0xFF, 0xFF, 0xCC);
    painter.setTheme(theme);
    BufferLine line(2);
    putCell(line, 0, kFullBlock, pen(0, 0, kFlagFaint));
    const QImage image = paint(line, {}, Qt::black);
    EXPECT_PRED3(near, pixelAt(image, centreOf(0)), QColor(0x80, 0x80, 0x80), 2);
}

TEST_F(TerminalPainterTest, PaintsAWideCharacterOnceOverTwoCellsAndAPixel) {
    // Column 3 starts on a pixel edge, so the pixel past the wide character's two cells is
    // the first one whose centre lies in column 5.
    const QPointF offset(10 - 3 * cell().width(), 0);
    BufferLine line(8);
    putCell(line, 3, U'\u4E2D', pen(kColorNamed | 15, kBlueNamed), 2);
    // A placeholder that the painter would paint red if it visited it.
    putCell(line, 4, 0, pen(0, kRedNamed));
    const QImage image = paint(line, offset);

    const double end = 10 + 2 * cell().width();
    const double middle = cell().height() / 2;
    EXPECT_EQ(pixelAt(image, {10.5, middle}), theme.blue);
    EXPECT_EQ(pixelAt(image, centreOf(4, offset) + QPointF(cell().width() / 4, 0)), theme.blue);
    EXPECT_EQ(pixelAt(image, {end + 0.5, middle}), theme.blue);
    EXPECT_EQ(pixelAt(image, {end + 1.5, middle}), kUnpainted);
    EXPECT_EQ(pixelAt(image, {9.5, middle}), kUnpainted);

    int glyphInk = 0;
    int red = 0;
    for (int y = 0; y < static_cast<int>(cell().height()); ++y) {
        for (int x = 10; x < static_cast<int>(end); ++x) {
            glyphInk += near(image.pixelColor(x, y), theme.brightWhite, 8);
            red += image.pixelColor(x, y) == theme.red;
        }
    }
    EXPECT_GT(glyphInk, 10);
    EXPECT_EQ(red, 0);
}

TEST_F(TerminalPainterTest, NeighbouringGlyphsKeepTheirOwnColourAndFace) {
    BufferLine line(5);
    putCell(line, 0, kFullBlock, pen(kRedNamed));
    putCell(line, 1, kFullBlock, pen(kGreenNamed));
    putCell(line, 2, kFullBlock, pen(kRedNamed, 0, kFlagBold));
    putCell(line, 3, U' ', pen(kRedNamed));
    putCell(line, 4, kFullBlock, pen(kRedNamed));
    const QImage image = paint(line);
    EXPECT_PRED3(near, pixelAt(image, centreOf(0)), theme.red, 2);
    EXPECT_PRED3(near, pixelAt(image, centreOf(1)), theme.green, 2);
    EXPECT_PRED3(near, pixelAt(image, centreOf(2)), theme.red, 2);
    EXPECT_EQ(pixelAt(image, centreOf(3)), kUnpainted);
    EXPECT_PRED3(near, pixelAt(image, centreOf(4)), theme.red, 2);

    // A glyph of a fallback font beside one of the primary font draws as it does alone.
    BufferLine mixed(3);
    BufferLine alone(3);
    putCell(mixed, 0, U'x', pen(kRedNamed));
    putCell(mixed, 1, U'\u4E2D', pen(kRedNamed), 2);
    putCell(alone, 1, U'\u4E2D', pen(kRedNamed), 2);
    const QImage mixedImage = paint(mixed);
    const QImage aloneImage = paint(alone);
    const int left = static_cast<int>(std::ceil(cell().width()));
    EXPECT_EQ(mixedImage.copy(left, 0, 2 * left, 20), aloneImage.copy(left, 0, 2 * left, 20));
    EXPECT_GT(inkIn(aloneImage, 1), 10);
}

TEST_F(TerminalPainterTest, TheNextBackgroundCoversAGlyphsOverhang) {
    BufferLine line(3);
    // A wide glyph in a narrow cell reaches into the next one, whose background is drawn
    // after it.
    putCell(line, 0, U'\u4E2D', pen(kColorNamed | 15));
    putCell(line, 1, 0, pen(0, kBlueNamed));
    const QImage image = paint(line);
    int covered = 0;
    const int left = static_cast<int>(std::ceil(cell().width()));
    for (int y = 0; y < static_cast<int>(cell().height()); ++y) {
        for (int x = left; x < static_cast<int>(2 * cell().width()); ++x) {
            covered += image.pixelColor(x, y) == theme.blue;
        }
    }
    EXPECT_EQ(covered,
              (static_cast<int>(2 * cell().width()) - left) * static_cast<int>(cell().height()));
    EXPECT_GT(inkIn(image, 0), 10);
}

TEST_F(TerminalPainterTest, UnderlinesABlankButNotAnEmptyCell) {
    BufferLine line(4);
    putCell(line, 0, U' ', pen(kColorNamed | 15, 0, kFlagUnderline));
    putCell(line, 1, U' ', pen(kColorNamed | 15));
    putCell(line, 2, 0, pen(kColorNamed | 15, 0, kFlagUnderline));
    const QImage image = paint(line);

    // The underline: a row of the first cell that is ink across the whole cell.
    int fullRows = 0;
    for (int y = 0; y < static_cast<int>(cell().height()); ++y) {
        bool full = true;
        for (int x = 1; x < static_cast<int>(cell().width()) - 1; ++x) {
            full = full && near(image.pixelColor(x, y), theme.brightWhite, 8);
        }
        fullRows += full;
    }
    EXPECT_GE(fullRows, 1);
    EXPECT_EQ(inkIn(image, 1), 0);
    EXPECT_EQ(inkIn(image, 2), 0);
}

TEST_F(TerminalPainterTest, PaintsOnlyCellsBelowTheLineLength) {
    BufferLine line(6);
    putCell(line, 4, kFullBlock, pen(0, kBlueNamed));
    line.resize(4);
    const QImage image = paint(line);
    EXPECT_EQ(pixelAt(image, centreOf(4)), kUnpainted);
    EXPECT_EQ(inkIn(image, 4), 0);
}

TEST_F(TerminalPainterTest, DrawsCombiningMarksWithTheirBaseCharacter) {
    BufferLine plain(2);
    BufferLine marked(2);
    putCell(plain, 0, U'e', pen(0));
    putCell(marked, 0, U'e', pen(0));
    ASSERT_TRUE(marked.addCombiningMark(0, U'\u0301'));
    const QImage withoutMark = paint(plain);
    const QImage withMark = paint(marked);
    EXPECT_GT(inkIn(withMark, 0), inkIn(withoutMark, 0));
    EXPECT_EQ(painter.glyphCache().length(), 2u);
}

TEST_F(TerminalPainterTest, CursorIsFilledWithTheFocusAndOutlinedWithout) {
    const QPointF at(20, 10);
    const QPointF centre = at + QPointF(cell().width() / 2, cell().height() / 2);
    BufferLine line(4);
    putCell(line, 0, kFullBlock, pen(kGreenNamed));

    for (const bool focus : {true, false}) {
        QImage image = paint_test::canvasImage(60, 40, theme.background);
        QPainter canvas(&image);
        painter.paintLine(canvas, at, line);
        painter.paintCursor(canvas, at, focus);
        canvas.end();
        if (focus) {
            // The glyph under a focused cursor is hidden.
            EXPECT_EQ(pixelAt(image, centre), theme.cursor);
            EXPECT_EQ(pixelAt(image, at + QPointF(0.5, 0.5)), theme.cursor);
        } else {
            EXPECT_PRED3(near, pixelAt(image, centre), theme.green, 2);
            EXPECT_EQ(pixelAt(image, at + QPointF(0.5, 0.5)), theme.cursor);
            EXPECT_EQ(pixelAt(image, at + QPointF(0.5, cell().height() / 2)), theme.cursor);
            EXPECT_EQ(pixelAt(image, at + QPointF(cell().width() / 2, 0.5)), theme.cursor);
        }
        EXPECT_EQ(pixelAt(image, at - QPointF(1.5, -3)), theme.background) << focus;
        EXPECT_EQ(pixelAt(image, at + QPointF(3, cell().height() + 1.5)), theme.background)
            << focus;
    }
}

TEST_F(TerminalPainterTest, LaysEachDistinctGlyphOutOnce) {
    BufferLine line(6);
    for (int column = 0; column < 6; ++column) {
        putCell(line, column, column % 2 ? U'a' : U'b', pen(0));
    }
    putCell(line, 5, U'a', pen(kRedNamed));
    paint(line);
    EXPECT_EQ(painter.glyphCache().length(), 3u);
    paint(line);
    EXPECT_EQ(painter.glyphCache().length(), 3u);
}

TEST_F(TerminalPainterTest, CellsThatHashAlikeKeepTheirOwnGlyphs) {
    const CursorStyle spacePen = pen(kColorRgb | 0x010E79);
    const CursorStyle blockPen = pen(kColorRgb | 0x0013BA);
    ASSERT_EQ((CellData{spacePen.foreground, 0, 0, makeContent(U' ', 1)}.getHash()),
              (CellData{blockPen.foreground, 0, 0, makeContent(kFullBlock, 1)}.getHash()));
    BufferLine line(2);
    putCell(line, 0, U' ', spacePen);
    putCell(line, 1, kFullBlock, blockPen);
    const QImage image = paint(line);
    EXPECT_PRED3(near, pixelAt(image, centreOf(1)), QColor(0x00, 0x13, 0xBA), 2);
}

struct SettingCase {
    const char* name;
    std::function<void(TerminalPainter&)> change;
    bool empties;
};

TEST_F(TerminalPainterTest, EmptiesTheGlyphCacheOnlyWhenASettingChanges) {
    TerminalTheme otherTheme = testTheme();
    otherTheme.red = QColor(0x80, 0, 0);
    TerminalStyle otherStyle = testStyle();
    otherStyle.fontSize = 20;
    const SettingCase cases[] = {
        {"same theme", [](TerminalPainter& p) { p.setTheme(testTheme()); }, false},
        {"other theme", [&](TerminalPainter& p) { p.setTheme(otherTheme); }, true},
        {"same style", [](TerminalPainter& p) { p.setTextStyle(testStyle()); }, false},
        {"other style", [&](TerminalPainter& p) { p.setTextStyle(otherStyle); }, true},
        {"same scale", [](TerminalPainter& p) { p.setTextScaler(TextScaler{}); }, false},
        {"other scale", [](TerminalPainter& p) { p.setTextScaler({.scaleFactor = 2}); }, true},
        {"system fonts changed", [](TerminalPainter& p) { p.clearFontCache(); }, true},
    };
    BufferLine line(2);
    putCell(line, 0, U'x', pen(0));
    for (const SettingCase& c : cases) {
        TerminalPainter subject(TextScaler{}, testStyle(), testTheme());
        QImage image = paint_test::canvasImage(20, 20);
        QPainter canvas(&image);
        subject.paintLine(canvas, {}, line);
        ASSERT_EQ(subject.glyphCache().length(), 1u) << c.name;
        c.change(subject);
        EXPECT_EQ(subject.glyphCache().length(), c.empties ? 0u : 1u) << c.name;
    }
}

TEST_F(TerminalPainterTest, PaintsWithTheNewPaletteAfterAThemeChange) {
    BufferLine line(2);
    putCell(line, 0, kFullBlock, pen(kRedNamed, kRedNamed));
    ASSERT_PRED3(near, pixelAt(paint(line), centreOf(0)), theme.red, 2);
    theme.red = QColor(0x80, 0x10, 0x10);
    painter.setTheme(theme);
    EXPECT_PRED3(near, pixelAt(paint(line), centreOf(0)), QColor(0x80, 0x10, 0x10), 2);
    EXPECT_PRED3(near, pixelAt(paint(line), centreOf(0) + QPointF(0, -cell().height() / 2 + 0.5)),
                 QColor(0x80, 0x10, 0x10), 2);
}

TEST_F(TerminalPainterTest, PaintsWithTheNewFontAfterAStyleChange) {
    BufferLine line(2);
    putCell(line, 0, kFullBlock, pen(kRedNamed));
    const QPointF belowTheOldCell(cell().width() / 2, cell().height() + 4);
    ASSERT_EQ(pixelAt(paint(line), belowTheOldCell), kUnpainted);
    TerminalStyle large = testStyle();
    large.fontSize = 32;
    painter.setTextStyle(large);
    EXPECT_PRED3(near, pixelAt(paint(line), belowTheOldCell), theme.red, 2);
}

}  // namespace
}  // namespace vantle

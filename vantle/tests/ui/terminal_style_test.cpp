/*
 * Follows a terminal style on its way to a Qt font: toTextStyle() adds colours and face flags, and
 * font() applies a text scaler and yields the QFont. The tests check the defaults, what is passed
 * through unchanged, and how sizes are rounded. Some of them ask Qt which face it really picked,
 * so their results depend on the installed fonts.
 */
#include "vantle/ui/terminal_style.h"

#include "paint_support.h"
#include "vantle/ui/terminal_cursor_type.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace vantle {
namespace {

TEST(TerminalStyle, DefaultsToTheSystemsFallbackList) {
    const TerminalStyle style;
    EXPECT_EQ(style.lineHeight, 1.2);
    EXPECT_TRUE(style.fontFamily.isEmpty());
    EXPECT_EQ(
        style.fallbackFamilies,
        QStringList({"Menlo", "Monaco", "Consolas", "Liberation Mono", "Courier New",
                     "DejaVu Sans Mono", "Noto Sans Mono CJK SC", "Noto Sans Mono CJK TC",
                     "Noto Sans Mono CJK KR", "Noto Sans Mono CJK JP", "Noto Sans Mono CJK HK",
                     "Noto Color Emoji", "Noto Sans Symbols", "monospace", "sans-serif"}));
}

// The emoji font holds the digits too: a chain that reached it before any text face drew
// "42" in it.
TEST(TerminalStyle, DigitsAndLettersComeFromOneTextFaceWithoutAFamilyOfItsOwn) {
    const QFont font = TerminalStyle().toTextStyle().font(TextScaler{});
    QTextLayout layout(QStringLiteral("LEFT_42*7"), font);
    // A QTextLayout has no glyph runs until its lines are laid out between these calls.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // Qt starts a new glyph run wherever the font changes, so a single run means that letters,
    // underscore, digits and asterisk share one face.
    ASSERT_EQ(runs.size(), 1) << runs.last().rawFont().familyName().toStdString();
    EXPECT_NE(runs.first().rawFont().familyName(), "Noto Color Emoji");
}

TEST(TerminalStyle, MakesTextStylesWithTheRequestedFace) {
    TerminalStyle style = paint_test::testStyle();
    // Differs from the default of 1.2, so the value checked below can only have come from this
    // style.
    style.lineHeight = 1.5;

    const TerminalTextStyle plain = style.toTextStyle();
    EXPECT_FALSE(plain.color.has_value());
    EXPECT_FALSE(plain.backgroundColor.has_value());
    EXPECT_EQ(plain.fontWeight, 400);
    EXPECT_FALSE(plain.italic);
    EXPECT_FALSE(plain.underline);
    EXPECT_EQ(plain.fontSize, 16);
    EXPECT_EQ(plain.lineHeight, 1.5);
    EXPECT_EQ(plain.fontFamily, "DejaVu Sans Mono");
    EXPECT_EQ(plain.fallbackFamilies, style.fallbackFamilies);

    const TerminalTextStyle styled =
        style.toTextStyle(QColor(Qt::red), QColor(Qt::blue), true, true, true);
    EXPECT_EQ(styled.color, QColor(Qt::red));
    EXPECT_EQ(styled.backgroundColor, QColor(Qt::blue));
    EXPECT_EQ(styled.fontWeight, 700);
    EXPECT_TRUE(styled.italic);
    EXPECT_TRUE(styled.underline);

    const QFont font = styled.font(TextScaler{.scaleFactor = 1.5});
    // 16 * 1.5 = 24 pixels.
    EXPECT_EQ(font.pixelSize(), 24);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_EQ(font.families().front(), "DejaVu Sans Mono");
}

TEST(TerminalStyle, TurnsGenericFamiliesIntoAStyleHint) {
    const TerminalTextStyle style = TerminalStyle().toTextStyle();
    const QFont font = style.font(TextScaler{});
    // These two are generic names rather than real families, so they are left out of the list and
    // the hint asks for a monospaced face instead.
    EXPECT_FALSE(font.families().contains("monospace"));
    EXPECT_FALSE(font.families().contains("sans-serif"));
    EXPECT_EQ(font.families().front(), "Menlo");
    EXPECT_EQ(font.styleHint(), QFont::Monospace);
    // None of the named families is installed here: fontconfig's monospace answers, and a
    // terminal grid needs a fixed-pitch face.
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
}

TEST(TerminalStyle, RoundsScaledSizesToWholePixelsOfAtLeastOne) {
    TerminalTextStyle style = TerminalStyle().toTextStyle();
    style.fontSize = 13;
    // 13 * 1.25 = 16.25 is rounded to 16. The 0.2 below would round to 0, which QFont does not
    // accept as a pixel size, hence the lower limit of 1.
    EXPECT_EQ(style.font(TextScaler{.scaleFactor = 1.25}).pixelSize(), 16);
    style.fontSize = 0.2;
    EXPECT_EQ(style.font(TextScaler{}).pixelSize(), 1);
}

TEST(TerminalCursorType, HasItsTextForm) {
    EXPECT_EQ(toString(TerminalCursorType::block), "TerminalCursorType.block");
}

}  // namespace
}  // namespace vantle

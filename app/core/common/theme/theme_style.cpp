/*
 * Turns a theme into a palette and a style sheet and applies both to the whole application. The
 * style sheet is joined from separate rules for scroll bars, text fields and buttons, while the
 * palette supplies colours to whatever the rules leave alone. applyAppTheme() is the step that
 * changes global state: style, palette, style sheet and font; the other functions only compute
 * values from the theme, so they can be called without touching the application.
 */
#include "core/common/theme/theme_style.h"

#include <QApplication>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

namespace {

// The alpha is written as 0 to 255, which Qt style sheets accept, not as the 0 to 1 of web CSS.
QString css(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Style sheets take whole pixels: a hairline border is drawn one pixel wide.
int pixels(double width) {
    // For example 0 stays 0, 0.2 and 0.5 become 1, and 2 stays 2.
    return width <= 0 ? 0 : std::max(1, static_cast<int>(std::lround(width)));
}

QString scrollBarRules(const AppTheme& theme) {
    const ScrollBarTheme& bar = theme.scrollBar;
    // A radius above half the thickness would not round the thumb any further.
    const int radius = std::min(bar.radius, bar.thickness / 2);
    // Each arg() call fills the lowest place marker left, so the order of the calls must follow
    // the numbers. With the default thickness 6 and radius 8, the radius used is 3. The zero-sized
    // line rules remove the arrow buttons.
    return QStringLiteral(
               "QScrollBar:vertical { width: %1px; background: %3; border: none; margin: 0; }"
               "QScrollBar:horizontal { height: %1px; background: %3; border: none; margin: 0; }"
               "QScrollBar::handle { background: %4; border-radius: %2px; }"
               "QScrollBar::handle:vertical { min-height: 24px; }"
               "QScrollBar::handle:horizontal { min-width: 24px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(bar.thickness)
        .arg(radius)
        .arg(css(bar.track), css(bar.thumb));
}

QString textFieldRules(const AppTheme& theme) {
    const TextFieldTheme& field = theme.textField;
    // Every state keeps the widest border so that the text never shifts; a state whose
    // border is narrower draws the rest in the fill colour.
    const int widest = pixels(std::max({field.enabledBorderWidth, field.defaultBorderWidth,
                                        field.focusedBorderWidth, field.errorBorderWidth}));
    // The width only picks the colour: zero takes the fill colour, which hides the border, and
    // anything above zero takes the given colour. The drawn width is `widest` in every state.
    const auto border = [&](double width, const QColor& color) {
        return QStringLiteral("border: %1px solid %2;")
            .arg(widest)
            .arg(pixels(width) == 0 ? css(field.fill) : css(color));
    };
    // The border is taken out of the padding so that the text keeps its distance from the outer
    // edge: with a widest border of 2, paddings of 10 and 12 become 8 and 10.
    const QString padding = QStringLiteral("padding: %1px %2px;")
                                .arg(std::max(0, field.verticalPadding - widest))
                                .arg(std::max(0, field.horizontalPadding - widest));
    // The later rules set only the border and leave the rest to the first one. The error rule
    // comes last and names :focus as well, so that a focused field with an error keeps its error
    // border. Qt does not re-evaluate a property selector by itself: after changing `error` on a
    // visible widget, its style has to be polished again.
    return QStringLiteral(
               "QLineEdit, QPlainTextEdit, QTextEdit { background: %1; color: %2; "
               "border-radius: %3px; %4 %5 }")
               .arg(css(field.fill), css(theme.text.bodyColor))
               .arg(field.radius)
               .arg(border(field.enabledBorderWidth, field.borderColor), padding) +
           QStringLiteral("QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled { %1 }")
               .arg(border(field.defaultBorderWidth, field.borderColor)) +
           QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { %1 }")
               .arg(border(field.focusedBorderWidth, field.focusedBorderColor)) +
           QStringLiteral(
               "QLineEdit[error=\"true\"], QLineEdit[error=\"true\"]:focus, "
               "QPlainTextEdit[error=\"true\"], QPlainTextEdit[error=\"true\"]:focus, "
               "QTextEdit[error=\"true\"], QTextEdit[error=\"true\"]:focus { %1 }")
               .arg(border(field.errorBorderWidth, field.errorBorderColor));
}

QString buttonRules(const AppTheme& theme) {
    // A button with the `textButton` property set to true overrides colour, background and
    // padding, and keeps the border and corner radius of the first rule.
    return QStringLiteral(
               "QPushButton { color: %1; background: %2; border: none; "
               "border-radius: 4px; padding: 8px 16px; }"
               "QPushButton[textButton=\"true\"] { color: %3; background: transparent; "
               "padding: 8px 8px; }")
        .arg(css(theme.raisedButton.foreground), css(theme.raisedButton.background),
             css(theme.textButton));
}

}  // namespace

QPalette themePalette(const AppTheme& theme) {
    const ColorScheme& scheme = theme.scheme;
    QPalette palette;
    palette.setColor(QPalette::Window, theme.scaffoldBackground);
    palette.setColor(QPalette::WindowText, theme.text.bodyColor);
    palette.setColor(QPalette::Base, theme.textField.fill);
    palette.setColor(QPalette::AlternateBase, scheme.surface);
    palette.setColor(QPalette::Text, theme.text.bodyColor);
    palette.setColor(QPalette::PlaceholderText, theme.textField.hintColor);
    palette.setColor(QPalette::Button, scheme.surface);
    palette.setColor(QPalette::ButtonText, scheme.onSurface);
    palette.setColor(QPalette::BrightText, scheme.error);
    palette.setColor(QPalette::Highlight, scheme.primary);
    palette.setColor(QPalette::HighlightedText, scheme.onPrimary);
    palette.setColor(QPalette::Link, scheme.primary);
    palette.setColor(QPalette::ToolTipBase, scheme.surface);
    palette.setColor(QPalette::ToolTipText, scheme.onSurface);
    return palette;
}

QString themeStyleSheet(const AppTheme& theme) {
    // The three parts select different widget classes, so their order does not matter.
    return scrollBarRules(theme) + textFieldRules(theme) + buttonRules(theme);
}

void applyAppTheme(const AppTheme& theme) {
    // Fusion draws from the palette on every platform, while native styles may ignore parts of it.
    // setStyle() takes ownership of the new style.
    if (QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) != 0) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    QApplication::setPalette(themePalette(theme));
    qApp->setStyleSheet(themeStyleSheet(theme));
    // Starts from the current application font, so properties other than family and size are kept.
    // The size is in pixels, not points, and so does not follow the screen's font resolution.
    QFont font = QApplication::font();
    font.setFamily(theme.text.fontFamily);
    font.setPixelSize(theme.text.bodySize);
    QApplication::setFont(font);
}

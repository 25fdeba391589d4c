#include "view/common/markdown/markdown_view.h"

#include "core/common/markdown/markdown_html.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/util/color_util.h"

namespace {

// Rich text takes what it can of CSS: colours, fonts, margins, borders of tables and cells.
QString markdownStyleSheet(const MarkdownStyle& style, const AppTheme& theme) {
    const bool dark = theme.brightness == Brightness::Dark;
    const QColor text = theme.text.bodyColor;
    const QColor codeBackground =
        adjustColorBrightness(theme.scaffoldBackground, dark ? 1.8 : 0.95);
    const QColor rule = adjustColorBrightness(theme.scaffoldBackground, dark ? 2.4 : 0.85);
    QColor quote = text;
    quote.setAlphaF(0.6f);
    return QStringLiteral(
               "body { color: %1; font-size: %2px; }"
               "a { color: %3; }"
               "code, pre { font-family: '%4'; font-size: %5px; background-color: %6; }"
               "pre { padding: 8px; }"
               "blockquote { color: %7; margin-left: 12px; }"
               "table { border-collapse: collapse; }"
               "th, td { border: 1px solid %8; padding: 4px 8px; }"
               "hr { background-color: %8; }"
               // Fonts with black-and-white faces of some emoji come before the colour one
               // in the fallback order.
               ".emoji { font-family: 'Noto Color Emoji'; }")
        .arg(cssRgbaText(text))
        .arg(style.paragraphPixelSize)
        .arg(cssRgbaText(theme.scheme.primary), style.codeFontFamily)
        .arg(style.codePixelSize)
        .arg(cssRgbaText(codeBackground), cssRgbaText(quote), cssRgbaText(rule));
}

}  // namespace

MarkdownView::MarkdownView(MarkdownStyle style, QWidget* parent)
    : QTextBrowser(parent), _style(std::move(style)), _blocks(this) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    // Not the text fields' box: the view lies on the page.
    setStyleSheet(
        QStringLiteral("QTextBrowser { border: none; padding: 0px; background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(_style.margin);
    applyTheme();
    connect(&mainThemeModel(), &ObservableSignal::changed, this, [this] {
        applyTheme();
        _blocks.forget();
        showMarkdown(_markdown);
    });
}

void MarkdownView::showMarkdown(const QString& markdown) {
    _markdown = markdown;
    _blocks.show(markdownToHtmlBlocks(markdown));
}

QVariant MarkdownView::loadResource(int, const QUrl&) {
    // Not a null value: on a null one the document would read a local file itself.
    return QByteArray();
}

void MarkdownView::applyTheme() {
    document()->setDefaultStyleSheet(markdownStyleSheet(_style, currentAppTheme()));
}

#pragma once
// A scrolling, read-only view of a Markdown text (GitHub Flavored Markdown with emoji
// shortcodes, see core/common/markdown/markdown_html.h) in the current theme's colours. Its
// text can be selected and copied. It opens no link (a click on one does nothing) and
// loads no resource: images, style sheets and the like, remote or local, stay unloaded.
//
//   MarkdownStyle style;
//   style.paragraphPixelSize = 15;
//   auto* view = new MarkdownView(style, parent);
//   view->showMarkdown(answer);

#include "view/common/markdown/html_block_document.h"

#include <QString>
#include <QTextBrowser>

struct MarkdownStyle {
    int paragraphPixelSize = 14;
    QString codeFontFamily = QStringLiteral("monospace");
    int codePixelSize = 13;
    int margin = 16;  // on every side, inside the scrolling area
};

class MarkdownView : public QTextBrowser {
    Q_OBJECT
public:
    explicit MarkdownView(MarkdownStyle style = {}, QWidget* parent = nullptr);

    // Renders the text; only the blocks that differ from the last text's are imported again.
    // A text with no block of the last one's comes in a new document().
    void showMarkdown(const QString& markdown);
    const QString& markdown() const { return _markdown; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void applyTheme();

    MarkdownStyle _style;
    QString _markdown;
    HtmlBlockDocument _blocks;
};

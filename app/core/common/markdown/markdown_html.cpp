#include "core/common/markdown/markdown_html.h"

#include "core/common/markdown/emoji_shortcodes.h"
#include "platform/markdown/gfm_document.h"

QString markdownToHtml(const QString& markdown) {
    const QByteArray source = markdown.toUtf8();
    GfmDocument document(std::string_view(source.constData(), source.size()));
    document.rewriteText(replaceEmojiShortcodes);
    document.replaceTaskBoxes("☐ ", "☑ ");
    QString html = QString::fromStdString(document.html());
    // Qt's rich text strikes out <s> but not the <del> that strikethrough gives; text never
    // holds a bare "<", so only tags are touched.
    html.replace(QStringLiteral("<del>"), QStringLiteral("<s>"));
    html.replace(QStringLiteral("</del>"), QStringLiteral("</s>"));
    // The line feed after the last block would show as a space at the end of the text.
    while (html.endsWith(QLatin1Char('\n'))) {
        html.chop(1);
    }
    return html;
}

#pragma once
// The characters a tooltip or a label shows of its text. Qt reads a tooltip that looks like
// markup as rich text (images, tables and links included), and so a label in the automatic
// text format; any other text shows as it is. An embedded image shows as U+FFFC here.

#include <QLabel>
#include <QString>
#include <QTextDocument>

inline QString shownRichText(const QString& text) {
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

inline QString shownToolTip(const QString& tip) {
    return Qt::mightBeRichText(tip) ? shownRichText(tip) : tip;
}

inline QString shownLabelText(const QLabel& label) {
    const Qt::TextFormat format = label.textFormat();
    const bool rich =
        format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(label.text()));
    return rich ? shownRichText(label.text()) : label.text();
}

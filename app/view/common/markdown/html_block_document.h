#pragma once
// The document of a text view kept as a sequence of HTML blocks, each imported on its own,
// and brought to a new sequence by importing again only the blocks that differ from the last
// ones: Qt's import and layout of a whole long document take many times longer than
// producing its HTML, and a keystroke changes a block or two. The result equals the import
// of the blocks joined, and an edit keeps the view's scroll position. A sequence that shares
// no block with the last one goes into a new document: the view's document() changes.
//
// The blocks' documents are children of the view, so that resources are asked of it (see
// QTextBrowser::loadResource) and of nothing else.

#include <QString>
#include <QStringList>

#include <vector>

class QTextDocument;
class QTextEdit;

class HtmlBlockDocument {
public:
    explicit HtmlBlockDocument(QTextEdit* view);

    void show(const QStringList& blocks);
    // Imports every block again at the next show(), as after a change of the style sheet.
    void forget();

private:
    void replace(qsizetype index, qsizetype removed, const QStringList& added);
    static void importInto(QTextDocument& part, const QString& html, bool atStart);

    QTextEdit* _view;
    QStringList _blocks;
    std::vector<int> _lengths;  // characters of each block in the document
};

#include "view/common/markdown/html_block_document.h"

#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>

#include <algorithm>
#include <memory>
#include <numeric>

// A block occupies, from the end of the text of the block before it, its paragraph
// separators and texts; its last block's separator is the next block's first character.
// Pasting a fragment merges its first paragraph into the one at the cursor, keeping that
// one's format, so a block that follows another comes in behind an empty paragraph of its
// own. At the very start the merge takes the fragment's format, so the first block needs no
// such paragraph.

namespace {

// Empty, with the settings of `document` that shape an import: its style sheet and font.
QTextDocument* emptyCopy(QTextDocument* document, QObject* parent) {
    auto* copy = new QTextDocument(parent);
    copy->setUndoRedoEnabled(false);
    copy->setDefaultFont(document->defaultFont());
    copy->setDefaultStyleSheet(document->defaultStyleSheet());
    copy->setDocumentMargin(document->documentMargin());
    return copy;
}

}  // namespace

HtmlBlockDocument::HtmlBlockDocument(QTextEdit* view) : _view(view) {
    _view->document()->setUndoRedoEnabled(false);
}

void HtmlBlockDocument::show(const QStringList& blocks) {
    if (blocks.isEmpty()) {
        forget();
        return;
    }
    const qsizetype shorter = std::min(blocks.size(), _blocks.size());
    qsizetype prefix = 0;
    while (prefix < shorter && blocks[prefix] == _blocks[prefix]) {
        ++prefix;
    }
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           blocks[blocks.size() - 1 - suffix] == _blocks[_blocks.size() - 1 - suffix]) {
        ++suffix;
    }
    // The first block is never kept while others change before it: nothing is pasted in
    // front of a block, and what a removal leaves at the start is where the next one goes.
    if (prefix == 0 && suffix > 0 && (suffix == _blocks.size() || suffix == blocks.size())) {
        --suffix;
    }
    const qsizetype removed = _blocks.size() - prefix - suffix;
    const qsizetype added = blocks.size() - prefix - suffix;
    if (removed > 0 || added > 0) {
        replace(prefix, removed, blocks.mid(prefix, added));
    }
    _blocks = blocks;
}

void HtmlBlockDocument::forget() {
    _blocks.clear();
    _lengths.clear();
    _view->document()->clear();
}

void HtmlBlockDocument::replace(qsizetype index, qsizetype removed, const QStringList& added) {
    // Each paste into the view's document lays its part out at once; a whole new text goes
    // into a document of its own, laid out in one go when the view takes it (several times
    // faster for a long text).
    const bool whole = removed == static_cast<qsizetype>(_lengths.size());
    QTextDocument* document = whole ? emptyCopy(_view->document(), _view) : _view->document();
    const int start = std::accumulate(_lengths.begin(), _lengths.begin() + index, 0);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (!whole) {
        cursor.setPosition(start);
        cursor.setPosition(
            std::accumulate(_lengths.begin() + index, _lengths.begin() + index + removed, start),
            QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (start == 0) {
        // What the removal left at the start: a table's paste keeps the format of the
        // paragraph it merges into.
        QTextBlock first = document->begin();
        if (QTextList* list = first.textList()) {
            list->remove(first);
        }
        cursor.setBlockFormat(QTextBlockFormat());
        cursor.setBlockCharFormat(QTextCharFormat());
    }
    std::vector<int> lengths;
    int at = start;
    // One document for every import: it parses the style sheet once.
    const std::unique_ptr<QTextDocument> part(emptyCopy(document, _view));
    for (const QString& html : added) {
        importInto(*part, html, at == 0);
        cursor.setPosition(at);
        const int before = document->characterCount();
        cursor.insertFragment(QTextDocumentFragment(part.get()));
        lengths.push_back(document->characterCount() - before);
        at += lengths.back();
    }
    cursor.endEditBlock();
    if (whole) {
        const QPointer<QTextDocument> old = _view->document();
        _view->setDocument(document);
        if (old && old->parent() == _view) {
            delete old;
        }
    }
    _lengths.erase(_lengths.begin() + index, _lengths.begin() + index + removed);
    _lengths.insert(_lengths.begin() + index, lengths.begin(), lengths.end());
}

void HtmlBlockDocument::importInto(QTextDocument& part, const QString& html, bool atStart) {
    part.setHtml(html);
    if (atStart) {
        return;
    }
    // A table's import begins with an empty paragraph of its own, which serves.
    const QTextBlock first = part.begin();
    const bool beforeTable = first.text().isEmpty() && first.next().isValid() &&
                             QTextCursor(first.next()).currentTable() != nullptr;
    if (!beforeTable) {
        QTextCursor(&part).insertBlock(first.blockFormat(), first.charFormat());
    }
}

/*
 * Searches the document of a QTextEdit for the text in a field and selects the match in the
 * editor. The buttons and Enter all go through find, which starts at the editor's own cursor, so
 * the last match, being the selection, is the only search state kept.
 */
#include "view/desktop/notes/widget/note_find_bar.h"

#include "view/desktop/notes/widget/rich_text_translations.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

NoteFindBar::NoteFindBar(QTextEdit* editor, QWidget* parent)
    : QWidget(parent), _editor(editor), _field(new QLineEdit(this)) {
    setObjectName(QStringLiteral("noteFindBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 4, 16, 4);
    _field->setObjectName(QStringLiteral("noteFindField"));
    _field->setPlaceholderText(richTextText(QStringLiteral("查找")));
    layout->addWidget(_field, 1);
    const auto button = [this, layout](const QString& key) {
        auto* pressed = new QPushButton(richTextText(key), this);
        pressed->setProperty("textButton", true);
        pressed->setCursor(Qt::PointingHandCursor);
        layout->addWidget(pressed);
        return pressed;
    };
    connect(button(QStringLiteral("上一个")), &QPushButton::clicked, this, [this] { find(true); });
    connect(button(QStringLiteral("下一个")), &QPushButton::clicked, this, [this] { find(false); });
    connect(button(QStringLiteral("关闭")), &QPushButton::clicked, this, &QWidget::hide);
    connect(_field, &QLineEdit::returnPressed, this, [this] { find(false); });
    // An explicit hide keeps the bar hidden when its parent is shown; only open() brings it up.
    hide();
}

// Selecting the old text lets the next search be typed straight over it.
void NoteFindBar::open() {
    show();
    _field->setFocus();
    _field->selectAll();
}

// An empty field or no match returns false and leaves the editor's selection alone.
bool NoteFindBar::find(bool backward) {
    const QString text = _field->text();
    if (text.isEmpty()) {
        return false;
    }
    QTextDocument* document = _editor->document();
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // With a selection the search starts behind it, or before it when going backwards, so a
    // repeated search moves on. In "one two one" with the first "one" selected, the next match is
    // at 8; after that nothing is left, and the second search from the start finds 0 again.
    QTextCursor found = document->find(text, _editor->textCursor(), flags);
    if (found.isNull()) {
        QTextCursor from(document);
        from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = document->find(text, from, flags);
    }
    if (found.isNull()) {
        return false;
    }
    _editor->setTextCursor(found);
    return true;
}

void NoteFindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        _editor->setFocus();
        return;
    }
    QWidget::keyPressEvent(event);
}

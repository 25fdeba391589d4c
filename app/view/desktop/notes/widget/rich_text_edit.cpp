/*
 * Edits rich text whose formatting is seen as JSON attributes, one set for each run of characters
 * and one for each line. A change reads the attributes out of the document's formats, alters them
 * and writes formats back: changeRuns does this for characters and changeLines for lines, and the
 * setters, the indent and most of the key handling build on these two. Both end with
 * attributesChanged, as a change of format need not move the cursor. Changes to existing text sit
 * in edit blocks, so one undo takes back a whole step.
 */
#include "view/desktop/notes/widget/rich_text_edit.h"

#include "view/desktop/notes/widget/delta_document.h"

#include <QAbstractTextDocumentLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextObjectInterface>

#include <functional>

namespace {

// An embedded item drawn as a small labelled box: its kind ("image", ...) on a tint.
class DeltaEmbedObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    // The box is the label plus a margin of 8 at each side and 2 above and below: a label 40 wide
    // and 14 high gives 56 by 18.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const QFontMetricsF metrics(format.toCharFormat().font());
        return {metrics.horizontalAdvance(label(format)) + 16, metrics.height() + 4};
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0x80, 0x80, 0x80, 60));
        painter->drawRoundedRect(rect.adjusted(1, 1, -1, -1), 4, 4);
        painter->setPen(QColor(0x80, 0x80, 0x80));
        painter->setFont(format.toCharFormat().font());
        painter->drawText(rect, Qt::AlignCenter, label(format));
        painter->restore();
    }

private:
    // The kind is the first key of the embed's JSON object, so {"image": "a.png"} gives "image".
    // Text that is no JSON object has no keys, and value(0) then gives an empty label.
    static QString label(const QTextFormat& format) {
        const QJsonDocument embed =
            QJsonDocument::fromJson(format.stringProperty(kDeltaEmbed).toUtf8());
        return embed.object().keys().value(0);
    }
};

QString plainPasteText(QString text) {
    // The pair has to go before the lone carriage return, or "a\r\nb" would become two line breaks
    // instead of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // U+FFFC stands for embedded items only.
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

}  // namespace

RichTextEdit::RichTextEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    document()->setIndentWidth(24);
    document()->setDocumentMargin(8);
    // The handler belongs to this document's layout; another document or layout would need it
    // registered again before its embedded items are drawn.
    document()->documentLayout()->registerHandler(kDeltaEmbedObject, new DeltaEmbedObject(this));
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextEdit::attributesChanged);
    connect(this, &QTextEdit::currentCharFormatChanged, this, &RichTextEdit::attributesChanged);
}

// Without a selection this is the format the next typed character takes, which may already differ
// from the text around the cursor.
QJsonObject RichTextEdit::currentCharAttributes() const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        return charAttributes(currentCharFormat());
    }
    // A selection made leftwards has its caret before its first character, where the
    // format of the text in front of it would answer.
    QTextCursor first(document());
    // charFormat() describes the character before the position, so one past the start gives the
    // first selected character: for a selection from 5 to 9, position 6 answers for character 5.
    first.setPosition(cursor.selectionStart() + 1);
    return charAttributes(first.charFormat());
}

QJsonObject RichTextEdit::currentLineAttributes() const {
    return lineAttributes(textCursor().block());
}

// Applies change to each run of the selection separately, so attributes that change does not touch
// stay as they were in every run.
void RichTextEdit::changeRuns(const std::function<void(QJsonObject&)>& change) {
    QTextCursor cursor = textCursor();
    const QJsonObject line = lineAttributes(cursor.block());
    // With nothing selected the document's text is left alone; only the format for what is typed
    // next changes.
    if (!cursor.hasSelection()) {
        QJsonObject attributes = currentCharAttributes();
        change(attributes);
        setCurrentCharFormat(runFormat(attributes, line));
        emit attributesChanged();
        return;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    cursor.beginEditBlock();
    QTextCursor at(document());
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        const QJsonObject blockLine = lineAttributes(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the run down to its selected part: with 3 to 8 selected, a run at 5 that is 10
            // long gives 5 to 8. A run that lies outside gives from >= to and is skipped.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to) {
                continue;
            }
            const QTextCharFormat old = fragment.charFormat();
            QJsonObject attributes = charAttributes(old);
            change(attributes);
            at.setPosition(from);
            at.setPosition(to, QTextCursor::KeepAnchor);
            // setCharFormat replaces the whole format, so the embed's string has to be carried
            // over from the old one. The line's attributes go in too, as runFormat builds the look
            // from both.
            at.setCharFormat(runFormat(attributes, blockLine, old.stringProperty(kDeltaEmbed)));
        }
    }
    cursor.endEditBlock();
    emit attributesChanged();
}

void RichTextEdit::setCharAttribute(const QString& name, const QJsonValue& value) {
    changeRuns([&](QJsonObject& attributes) {
        if (value.isUndefined()) {
            attributes.remove(name);
        } else {
            attributes.insert(name, value);
        }
    });
}

// Only the characters lose their attributes; those of the line, such as a list or a heading, stay.
void RichTextEdit::clearCharAttributes() {
    changeRuns([](QJsonObject& attributes) { attributes = QJsonObject(); });
}

// Changes whole lines, from the one holding the selection's start to the one holding its end,
// however little of them is selected. Without a selection both are the cursor's line.
void RichTextEdit::changeLines(const std::function<void(QJsonObject&)>& change) {
    QTextCursor cursor = textCursor();
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    cursor.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        QJsonObject line = lineAttributes(block);
        change(line);
        setLineAttributes(block, line);
        if (block == last) {
            break;
        }
    }
    // Runs once after the last line has its attributes, and inside the edit block, so a single
    // undo takes back the lines and this step together.
    relistDocument(document());
    cursor.endEditBlock();
    // What is typed next takes the line's looks too.
    setCurrentCharFormat(runFormat(currentCharAttributes(), currentLineAttributes()));
    emit attributesChanged();
}

void RichTextEdit::setLineAttribute(const QString& name, const QJsonValue& value) {
    changeLines([&](QJsonObject& line) {
        if (value.isUndefined()) {
            line.remove(name);
        } else {
            line.insert(name, value);
        }
    });
}

// Removes the attribute only if every selected line has exactly this value; otherwise all of them
// get it. With one "bullet" line and one plain line, the first call makes both "bullet" and the
// second clears both.
void RichTextEdit::toggleLineAttribute(const QString& name, const QJsonValue& value) {
    QTextCursor cursor = textCursor();
    bool everyLine = true;
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    for (QTextBlock block = document()->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        everyLine = everyLine && lineAttributes(block).value(name) == value;
        if (block == last) {
            break;
        }
    }
    setLineAttribute(name, everyLine ? QJsonValue(QJsonValue::Undefined) : value);
}

void RichTextEdit::changeIndent(int step) {
    changeLines([step](QJsonObject& line) {
        // A missing indent reads as 0. At level 0 a step of -1 is held at 0, and level 0 is stored
        // as no attribute at all.
        const int level =
            std::clamp(line.value(QStringLiteral("indent")).toInt() + step, 0, kMaximumIndent);
        if (level == 0) {
            line.remove(QStringLiteral("indent"));
        } else {
            line.insert(QStringLiteral("indent"), level);
        }
    });
}

// With a selection only the link attribute changes and text is not used. Without one, text is
// inserted at the cursor with the link, and an empty text inserts nothing.
void RichTextEdit::insertLink(const QString& text, const QString& address) {
    const QJsonValue link = address.isEmpty() ? QJsonValue(QJsonValue::Undefined) : address;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        setCharAttribute(QStringLiteral("link"), link);
        return;
    }
    if (text.isEmpty()) {
        return;
    }
    QJsonObject attributes = currentCharAttributes();
    if (link.isUndefined()) {
        attributes.remove(QStringLiteral("link"));
    } else {
        attributes.insert(QStringLiteral("link"), link);
    }
    // Line breaks become spaces, so the inserted link stays within one line.
    cursor.insertText(plainPasteText(text).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                      runFormat(attributes, currentLineAttributes()));
}

bool RichTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void RichTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) {
        return;
    }
    // Typed text keeps the formats at the cursor; so does pasted text.
    textCursor().insertText(plainPasteText(source->text()));
    ensureCursorVisible();
}

// Returns true when the key has been dealt with here, and false to leave it to QTextEdit. It takes
// over in lists and at the end of a heading.
bool RichTextEdit::handleEnter() {
    QTextCursor cursor = textCursor();
    QJsonObject line = lineAttributes(cursor.block());
    const bool listLine = line.contains(QStringLiteral("list"));
    // A block's length counts its separator, so an empty line has length 1. Enter there ends the
    // list instead of adding another empty item.
    if (listLine && cursor.block().length() <= 1 && !cursor.hasSelection()) {
        setLineAttribute(QStringLiteral("list"), QJsonValue(QJsonValue::Undefined));
        return true;
    }
    const bool headingEnd = line.contains(QStringLiteral("header")) && cursor.atBlockEnd();
    if (!listLine && !headingEnd) {
        return false;
    }
    cursor.beginEditBlock();
    cursor.insertBlock();
    // A new check-list line starts unticked; the line after a heading is ordinary text.
    if (line.value(QStringLiteral("list")) == QJsonValue(QStringLiteral("checked"))) {
        line.insert(QStringLiteral("list"), QStringLiteral("unchecked"));
    }
    if (headingEnd) {
        line.remove(QStringLiteral("header"));
    }
    // insertBlock has moved the cursor into the new block, so this sets the new line; the line
    // that was split keeps its own attributes.
    setLineAttributes(cursor.block(), line);
    relistDocument(document());
    cursor.endEditBlock();
    setTextCursor(cursor);
    setCurrentCharFormat(runFormat(currentCharAttributes(), line));
    return true;
}

// Only a cursor at the very start of a list line, with nothing selected, gets these meanings;
// elsewhere Backspace and Tab act as usual.
bool RichTextEdit::handleLineStartKey(QKeyEvent* event) {
    const QTextCursor cursor = textCursor();
    const QJsonObject line = lineAttributes(cursor.block());
    if (cursor.hasSelection() || !cursor.atBlockStart() || !line.contains(QStringLiteral("list"))) {
        return false;
    }
    switch (event->key()) {
        case Qt::Key_Backspace:
            setLineAttribute(QStringLiteral("list"), QJsonValue(QJsonValue::Undefined));
            return true;
        case Qt::Key_Tab:
            changeIndent(1);
            return true;
        case Qt::Key_Backtab:
            changeIndent(-1);
            return true;
        default:
            return false;
    }
}

void RichTextEdit::keyPressEvent(QKeyEvent* event) {
    // The keypad's Enter carries KeypadModifier, which is masked out. Enter with Shift or Ctrl
    // does not count and goes on to the later handlers.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((enter && handleEnter()) || handleLineStartKey(event)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// A left click on the marker of a check-list line switches it between "checked" and "unchecked".
// The event ends here, so the text cursor stays where it was.
void RichTextEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !isReadOnly()) {
        // The event's position is relative to the visible area, while the layout counts from the
        // top of the document: a click at 20 with the view scrolled by 300 is at 320.
        const QPointF at = event->position() +
                           QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
        const QTextBlock block = document()->documentLayout()->blockWithMarkerAt(at);
        const QJsonValue list = lineAttributes(block).value(QStringLiteral("list"));
        if (block.isValid() && (list == QJsonValue(QStringLiteral("checked")) ||
                                list == QJsonValue(QStringLiteral("unchecked")))) {
            QJsonObject line = lineAttributes(block);
            line.insert(QStringLiteral("list"), list == QJsonValue(QStringLiteral("checked"))
                                                    ? QStringLiteral("unchecked")
                                                    : QStringLiteral("checked"));
            QTextCursor cursor(block);
            cursor.beginEditBlock();
            setLineAttributes(block, line);
            cursor.endEditBlock();
            event->accept();
            emit attributesChanged();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

#include "rich_text_edit.moc"

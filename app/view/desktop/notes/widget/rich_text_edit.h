#pragma once
// The editing view of the rich-text editor: a QTextEdit over a delta document (see
// delta_document.h) whose formatting goes through the attributes alone. Character
// attributes apply to the selection, or to what is typed next when nothing is selected;
// line attributes apply to every line the selection touches. Paste brings plain text only,
// since text from elsewhere carries no attributes. Keys follow the editor's lines:
// Enter on an empty list line ends the list, Backspace at the start of a list line takes
// the list away, Tab and Shift+Tab at the start of a list line change its indent, and a
// click on a check box ticks or clears it.

#include <QJsonObject>
#include <QJsonValue>
#include <QTextEdit>

class RichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaximumIndent = 5;

    explicit RichTextEdit(QWidget* parent = nullptr);

    QJsonObject currentCharAttributes() const;
    QJsonObject currentLineAttributes() const;

    // An undefined value removes the attribute.
    void setCharAttribute(const QString& name, const QJsonValue& value);
    void clearCharAttributes();
    void setLineAttribute(const QString& name, const QJsonValue& value);
    // Sets the value on every line, or removes it when every line has it already.
    void toggleLineAttribute(const QString& name, const QJsonValue& value);
    // One level more or less on every line: at most kMaximumIndent, none below 1.
    void changeIndent(int step);
    // Links the selection, or inserts `text` linked when nothing is selected.
    void insertLink(const QString& text, const QString& address);

signals:
    // The attributes at the cursor may have changed.
    void attributesChanged();

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Calls `change` with each line's attributes for the lines of the selection.
    void changeLines(const std::function<void(QJsonObject&)>& change);
    void changeRuns(const std::function<void(QJsonObject&)>& change);
    bool handleEnter();
    bool handleLineStartKey(QKeyEvent* event);
};

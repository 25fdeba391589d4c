#pragma once
// The rich-text editor's toolbar, its controls in wrapping centred rows: history and
// characters (undo, redo, font size, bold, italic, underline, strikethrough, inline code,
// subscript, superscript, text and background colour, clear formatting), heading, lists
// (numbered, bullet, check, code block), blocks (quote, indent up and down) and others
// (link, search, cut, copy, paste). The toggles show the attributes at the cursor. Tooltips
// and menus are in the application's language.

#include <QJsonValue>
#include <QWidget>

#include <functional>

class QToolButton;
class RichTextEdit;

class NoteEditorToolbar : public QWidget {
public:
    NoteEditorToolbar(RichTextEdit* editor, std::function<void()> openLink,
                      std::function<void()> openSearch, QWidget* parent);

    // The control with this tooltip key (its untranslated text), or null.
    QToolButton* control(const QString& key) const;

private:
    // The groups of controls, in the toolbar's order.
    void _addHistory();
    void _addFontSizes();
    void _addCharacterMarks();
    void _addColours();
    void _addHeadings();
    void _addLineFormats();
    void _addOthers(std::function<void()> openLink, std::function<void()> openSearch);

    void _toggleChar(const QString& name);
    // The button shows whether the attribute at the cursor has this value.
    void _followChar(QToolButton* button, const QString& name, const QJsonValue& value);
    void _followLine(QToolButton* button, const QString& name, const QJsonValue& value);
    void _addColourMenu(QToolButton* button, const QString& name);

    QToolButton* addControl(const QString& key, const std::function<void()>& pressed);
    void follow();

    RichTextEdit* _editor;
    QList<std::pair<QString, QToolButton*>> _controls;
    QList<std::function<void()>> _followers;
};

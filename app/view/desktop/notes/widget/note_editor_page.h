#pragma once
// The editor of a rich-text note (type 0): the title bar, the toolbar, the search bar and
// the editing view of the note's body, loaded from its content (or from the draft an
// earlier editor of the same note left) with no undo step. The back arrow stores the body
// as the note's content (the delta) and plain text. A content that is no readable delta
// opens read-only under "笔记内容无法读取", and its back arrow stores nothing.

#include <QWidget>

#include <memory>
#include <optional>

class NoteEditorToolbar;
class NoteFindBar;
class NoteModel;
class NoteTitleBar;
class NotesLogic;
class RichTextEdit;
struct NoteBody;

class NoteEditorPage : public QWidget {
    Q_OBJECT
public:
    NoteEditorPage(std::shared_ptr<NotesLogic> logic, QWidget* parent = nullptr);
    ~NoteEditorPage() override;

    NoteTitleBar* titleBar() const { return _bar; }
    NoteEditorToolbar* toolbar() const { return _toolbar; }
    NoteFindBar* findBar() const { return _findBar; }
    RichTextEdit* editor() const { return _editor; }
    bool isReadable() const { return _readable; }

private:
    // The body to store, or nothing for a content that could not be read.
    std::optional<NoteBody> body() const;

    std::shared_ptr<NotesLogic> _logic;
    std::shared_ptr<NoteModel> _note;
    NoteTitleBar* _bar;
    NoteEditorToolbar* _toolbar;
    NoteFindBar* _findBar;
    RichTextEdit* _editor;
    bool _readable;
};

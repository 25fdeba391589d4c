#pragma once
// The editor of a Markdown note (type 1): the title bar, and a row of two equal halves: the
// source in the code editor (Markdown highlighting, line numbers, fold markers) and its
// preview, rendered anew at every change of the source. The back arrow stores the source
// as the note's content and plain text. Line ends are "\n" only: "\r\n" and "\r" of a loaded
// note become "\n".

#include <QWidget>

#include <memory>
#include <optional>

class MarkdownView;
class NotesLogic;
class QsciScintilla;
class NoteTitleBar;
struct NoteBody;
class NoteModel;

class NoteEditorMarkdownPage : public QWidget {
    Q_OBJECT
public:
    explicit NoteEditorMarkdownPage(QWidget* parent = nullptr);
    ~NoteEditorMarkdownPage() override;

    NoteTitleBar* titleBar() const { return _bar; }
    QsciScintilla* source() const { return _source; }
    MarkdownView* preview() const { return _preview; }

private:
    NoteBody body() const;

    std::shared_ptr<NotesLogic> _logic;
    std::shared_ptr<NoteModel> _note;
    NoteTitleBar* _bar;
    QsciScintilla* _source;
    MarkdownView* _preview;
};

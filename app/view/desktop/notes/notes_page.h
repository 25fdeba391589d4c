#pragma once
// The page of the route "/note": the grid of notes, or the editor of the note being edited
// in its place (the rich-text editor for type 0, the Markdown editor for type 1; a note of
// any other type leaves the grid). Entering the page reloads every note and applies again
// the search or group filter chosen last.

#include <QWidget>

#include <memory>

class NotesLogic;
class NotesServiceLogic;
class NoteGroupsServiceLogic;

class NotesPage : public QWidget {
    Q_OBJECT
public:
    explicit NotesPage(QWidget* parent = nullptr);

    QWidget* content() const { return _content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();

    std::shared_ptr<NotesLogic> _logic;
    std::shared_ptr<NotesServiceLogic> _notesServiceLogic;
    std::shared_ptr<NoteGroupsServiceLogic> _noteGroupsServiceLogic;
    QWidget* _content = nullptr;
};

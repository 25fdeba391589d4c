#pragma once
// The notes: owns the box "notes". NotesState's `notes` is every note newest first, or the
// result of a search or a group filter, and every note again after any change. Each
// construction of the service reloads every note, so a view that asks for the service
// starts without the filter that was in force.

#include "core/logic/notes/notes_state.h"
#include "core/logic/record_service.h"

class NotesServiceLogic : public ListService<NoteModel, NotesState> {
public:
    NotesServiceLogic();

    QCoro::Task<> addNote(std::shared_ptr<NoteModel> note);
    // Raises the version past the one in `notes` (the argument's stays when the id is not
    // there).
    QCoro::Task<> updateNote(std::shared_ptr<NoteModel> note);
    QCoro::Task<> deleteNote(QString id);
    std::shared_ptr<NoteModel> getNoteById(const QString& id) const;
    // Whether any stored note belongs to the group, whatever `notes` shows.
    QCoro::Task<bool> hasNotesInGroup(QString groupId);

    // An empty keyword shows every note again; otherwise `notes` := the notes whose title or
    // plain text contains it, case-sensitive, in key order.
    QCoro::Task<> fetchNotesByKeyword(QString keyword);
    // An empty id or "all" shows every note again; otherwise, when any note is stored,
    // `notes` := the notes of that group in key order (possibly none).
    QCoro::Task<> fetchNotesByGroupId(QString groupId);

private:
    void _reload() override;
    // Publishes the notes that pass, in key order.
    QCoro::Task<> _filter(std::function<bool(const NoteModel&)> keep);
};

/*
 * Turns the actions of the notes page and its editors into service calls and keeps the open note,
 * the group filter and the keyword in `state`. A search or a group choice sets the filter and
 * starts a fetch. An editor attaches with a function that yields its current body; if it detaches
 * while its note is still being edited, that body is kept as a draft. draftOf serves either one,
 * and storeOpenNote saves it.
 */
#include "view/desktop/notes/notes_logic.h"

#include "common/async_task.h"
#include "core/common/instance_registry.h"
#include "core/model/fields/date_time_text.h"
#include "view/desktop/notes/widget/new_group_dialog.h"

#include <QUuid>

NotesLogic::NotesLogic()
    : notesServiceLogic(InstanceRegistry::findOrPut<NotesServiceLogic>()),
      noteGroupsServiceLogic(InstanceRegistry::findOrPut<NoteGroupsServiceLogic>()) {}

void NotesLogic::openEditor(std::shared_ptr<NoteModel> note) {
    state->currentNote.set(std::move(note));
    state->isEditing.set(true);
}

// The note exists only in memory: nothing is added to the store here, and the group in force
// becomes its group.
std::shared_ptr<NoteModel> NotesLogic::createNewNote(int64_t type) {
    const vesk::DateTime createdAt = localNow();
    const vesk::DateTime updatedAt = localNow();
    return std::make_shared<NoteModel>(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                       kNewNoteTitle, QString(), createdAt, updatedAt,
                                       state->currentGroupId.get(), QString(), 0, 0, type);
}

void NotesLogic::closeEditor() {
    _draftNote.reset();
    _draft.reset();
    state->isEditing.set(false);
}

QCoro::Task<> NotesLogic::updateNote(std::shared_ptr<NoteModel> note) {
    co_await notesServiceLogic->updateNote(std::move(note));
    // Fetched after the wait, so that the list reflects the finished save.
    applyFilter();
}

QCoro::Task<> NotesLogic::deleteNote(QString id) {
    co_await notesServiceLogic->deleteNote(std::move(id));
    applyFilter();
}

void NotesLogic::searchNotes(const QString& keyword) {
    state->keyword.set(keyword);
    // A keyword replaces the group filter; an empty one leaves the group as it is.
    if (!keyword.isEmpty()) {
        state->currentGroupId.set(QString());
    }
    runDetached(notesServiceLogic->fetchNotesByKeyword(keyword));
}

void NotesLogic::filterNotesByGroup(const QString& groupId) {
    state->currentGroupId.set(groupId == u"all" ? QString() : groupId);
    state->keyword.set(QString());
    runDetached(notesServiceLogic->fetchNotesByGroupId(groupId));
}

void NotesLogic::applyFilter() {
    if (!state->keyword.get().isEmpty()) {
        runDetached(notesServiceLogic->fetchNotesByKeyword(state->keyword.get()));
    } else {
        runDetached(notesServiceLogic->fetchNotesByGroupId(state->currentGroupId.get()));
    }
}

void NotesLogic::addGroupDialog(QWidget*) {
    const auto groups = noteGroupsServiceLogic;
    showNewGroupDialog([groups](const QString& name) {
        const vesk::DateTime createdAt = localNow();
        const vesk::DateTime updatedAt = localNow();
        runDetached(groups->addGroup(std::make_shared<NoteGroupModel>(
            QUuid::createUuid().toString(QUuid::WithoutBraces), name, createdAt, updatedAt, 0, 0)));
    });
}

void NotesLogic::writeBody(NoteModel& note, const NoteBody& body) {
    note.content = body.content;
    note.plainText = body.plainText;
    note.updatedAt = localNow();
}

void NotesLogic::leaveEditor(const NoteBody& body) {
    if (const auto note = state->currentNote.get()) {
        // The body is in the note before the save starts, and the editor closes without waiting
        // for the save to end.
        writeBody(*note, body);
        runDetached(updateNote(note));
    }
    closeEditor();
}

void NotesLogic::attachEditor(const void* editor, std::shared_ptr<NoteModel> note,
                              BodySource body) {
    _open = OpenEditor{editor, std::move(note), std::move(body)};
}

void NotesLogic::detachEditor(const void* editor) {
    // An editor that has been replaced by a later attach must not remove its successor's entry.
    if (!_open || _open->editor != editor) {
        return;
    }
    // After closeEditor isEditing is false, so an editor left through leaveEditor keeps no draft.
    if (state->isEditing.get() && state->currentNote.get() == _open->note) {
        _draftNote = _open->note;
        _draft = _open->body();
    }
    _open.reset();
}

std::optional<NoteBody> NotesLogic::draftOf(const std::shared_ptr<NoteModel>& note) const {
    // The open editor's present body wins over a draft kept earlier.
    if (_open && _open->note == note) {
        return _open->body();
    }
    return _draftNote == note ? _draft : std::nullopt;
}

QCoro::Task<> NotesLogic::storeOpenNote() {
    const auto note = state->currentNote.get();
    if (!state->isEditing.get() || !note) {
        co_return;
    }
    const std::optional<NoteBody> body = draftOf(note);
    if (!body) {
        co_return;
    }
    writeBody(*note, *body);
    // Goes to the service directly, so the list is not fetched again as it is by updateNote above.
    co_await notesServiceLogic->updateNote(note);
}

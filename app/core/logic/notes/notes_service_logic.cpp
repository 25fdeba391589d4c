/*
 * Stores notes and decides which of them the shared list shows. Changes go through ListService and
 * end in _reload, which publishes every note newest first and so drops a filter in force. Searches
 * and group filters read the box and replace the list directly.
 */
#include "core/logic/notes/notes_service_logic.h"

#include "core/storage/box_names.h"

NotesServiceLogic::NotesServiceLogic() : ListService(kNotesBox) {
    // A discarded duplicate still reloads the shared list, through the box and the state,
    // never through itself.
    runDetached([](std::shared_ptr<NotesState> state) -> QCoro::Task<> {
        // The state comes in as a parameter, not a capture: parameters are copied into the
        // coroutine's frame, while captures would be gone with the temporary lambda after the
        // first suspension.
        RecordBox<NoteModel> box(kNotesBox);
        co_await box.open();
        state->fetchNotes(box.values());
    }(_state));
}

void NotesServiceLogic::_reload() {
    _state->fetchNotes(_box.values());
}

QCoro::Task<> NotesServiceLogic::addNote(std::shared_ptr<NoteModel> note) {
    return _store(note->id, note, AutoSync::Start);
}

QCoro::Task<> NotesServiceLogic::updateNote(std::shared_ptr<NoteModel> note) {
    raiseVersionPast(*note, getNoteById(note->id));
    return _store(note->id, note, AutoSync::Start);
}

QCoro::Task<> NotesServiceLogic::deleteNote(QString id) {
    return _delete(std::move(id));
}

std::shared_ptr<NoteModel> NotesServiceLogic::getNoteById(const QString& id) const {
    return findRecord(_state->notes.get(), id, [](const NoteModel& note) { return note.id; });
}

QCoro::Task<bool> NotesServiceLogic::hasNotesInGroup(QString groupId) {
    const auto alive = _keepAlive();
    // The box is asked because the published list may be filtered; without the open, values()
    // would be empty and the answer false.
    co_await _box.open();
    for (const auto& note : _box.values()) {
        if (note->groupId == groupId) {
            co_return true;
        }
    }
    co_return false;
}

QCoro::Task<> NotesServiceLogic::_filter(std::function<bool(const NoteModel&)> keep) {
    const auto alive = _keepAlive();
    co_await _box.open();
    QList<std::shared_ptr<NoteModel>> kept;
    for (auto& note : _box.values()) {
        if (keep(*note)) {
            kept.append(std::move(note));
        }
    }
    // Bypasses fetchNotes and its sort by date, which is why filtered notes stay in key order.
    _state->notes.replace(std::move(kept));
}

QCoro::Task<> NotesServiceLogic::fetchNotesByKeyword(QString keyword) {
    const auto alive = _keepAlive();
    if (keyword.isEmpty()) {
        // _initBox ends in _reload, which restores the full sorted list. It runs detached, so this
        // task can finish before the list has changed.
        runDetached(_initBox());
    } else {
        // Named, not a temporary of the co_await: g++ 12 destroys those twice.
        std::function<bool(const NoteModel&)> matches = [keyword](const NoteModel& note) {
            return note.title.contains(keyword) || note.plainText.contains(keyword);
        };
        co_await _filter(std::move(matches));
    }
}

QCoro::Task<> NotesServiceLogic::fetchNotesByGroupId(QString groupId) {
    const auto alive = _keepAlive();
    if (groupId.isEmpty() || groupId == u"all") {
        runDetached(_initBox());
    } else {
        co_await _box.open();
        // With an empty box the published list is left as it is, without a notification.
        if (!_box.values().isEmpty()) {
            std::function<bool(const NoteModel&)> inGroup = [groupId](const NoteModel& note) {
                return note.groupId == groupId;
            };
            co_await _filter(std::move(inGroup));
        }
    }
}

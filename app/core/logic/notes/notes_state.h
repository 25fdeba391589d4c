#pragma once
// NotesState: the notes that the notes page shows, newest first.

#include "core/common/observable.h"
#include "core/model/records/note_model.h"

#include <memory>

class NotesState {
public:
    // Publishes the notes sorted by `updatedAt`, newest first.
    void fetchNotes(QList<std::shared_ptr<NoteModel>> all);

    // Every note newest first, or the result of a search or a group filter.
    ObservableList<std::shared_ptr<NoteModel>> notes;
};

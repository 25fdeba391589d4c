#pragma once
// The notes page's state, held by NotesLogic for the whole process. Its own namespace keeps
// it apart from the note store's NotesState (core/logic/notes), the observable list of
// notes.

#include "core/common/observable.h"
#include "core/model/records/note_model.h"

#include <QString>

#include <memory>

namespace notes_page {

class NotesState {
public:
    // The group that the group bar shows as chosen ("" for every group) and that a new note
    // is given.
    Observable<QString> currentGroupId;
    // The search field's text.
    Observable<QString> keyword;
    // The note an editor shows; never cleared once set.
    Observable<std::shared_ptr<NoteModel>> currentNote;
    // True while an editor takes the place of the grid.
    Observable<bool> isEditing{false};
};

}  // namespace notes_page

/*
 * Publishes notes sorted by update time, latest first; notes with equal times keep their given
 * order.
 */
#include "core/logic/notes/notes_state.h"

#include <algorithm>

void NotesState::fetchNotes(QList<std::shared_ptr<NoteModel>> all) {
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a->updatedAt.microsecondsSinceEpoch() > b->updatedAt.microsecondsSinceEpoch();
    });
    notes.replace(std::move(all));
}

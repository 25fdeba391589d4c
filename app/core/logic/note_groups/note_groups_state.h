/*
 * Holds the observable list that the note groups service refills after each change.
 */
#pragma once
// NoteGroupsState: the note groups.

#include "core/common/observable.h"
#include "core/model/records/note_group_model.h"

#include <memory>

class NoteGroupsState {
public:
    ObservableList<std::shared_ptr<NoteGroupModel>> noteGroups;
};

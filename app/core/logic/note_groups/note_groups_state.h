#pragma once

#include "core/common/observable.h"
#include "core/model/records/note_group_model.h"

#include <memory>

// The note groups.
class NoteGroupsState {
public:
    ObservableList<std::shared_ptr<NoteGroupModel>> noteGroups;
};

#pragma once
// CommandState: the quick commands and command groups that the panel shows.

#include "core/common/observable.h"
#include "core/model/records/command_group_model.h"
#include "core/model/records/command_model.h"

#include <memory>

class CommandState {
public:
    // The commands last loaded: those of one group, or all of them.
    ObservableList<std::shared_ptr<CommandModel>> commands;
    ObservableList<std::shared_ptr<CommandGroupModel>> commandGroups;
};

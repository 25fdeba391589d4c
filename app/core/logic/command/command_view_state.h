#pragma once
// The quick-command panel's view state: the command open in the editor and in the send
// dialog, the editor's tab and the group open in the panel. Two instances live at once:
// the one CommandServiceLogic registers, whose group stays the root and which the store
// reads when it first loads the commands, and the one CommandLogic owns, which the panel
// and its dialogs share.

#include "core/common/observable.h"
#include "core/model/records/command_model.h"

#include <QString>

#include <memory>

class CommandViewState {
public:
    // Nothing: the editor creates a new command.
    Observable<std::shared_ptr<CommandModel>> editingCommand;
    Observable<std::shared_ptr<CommandModel>> usingCommand;
    // 0 the command form, 1 the group management.
    Observable<int> addSelectedTab{0};
    Observable<QString> currentGroupId{kRootCommandGroupId};
    // Empty at the root.
    Observable<QString> currentGroupName;
};

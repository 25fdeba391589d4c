#pragma once
// The quick-command panel's view state, registered by CommandServiceLogic; the service
// reads the current group when it loads the commands.

#include "core/model/command_model.h"

#include <QString>

#include <memory>

class CommandViewState {
public:
    std::shared_ptr<CommandModel> editingCommand;
    std::shared_ptr<CommandModel> sendingCommand;
    int selectedEditorTab = 0;
    QString currentGroupId = kRootCommandGroupId;
    QString currentGroupName;
};

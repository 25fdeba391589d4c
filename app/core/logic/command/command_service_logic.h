#pragma once
// Saved commands and command groups: owns the boxes "commands" and "commandGroups".
// CommandState's `commands` is a view (one group's commands, or all after any change);
// `commandGroups` mirrors its box.

#include "core/logic/command/command_state.h"
#include "core/logic/command/command_view_state.h"
#include "core/logic/record_service.h"
#include "core/storage/box_names.h"

class CommandServiceLogic : public RecordService {
public:
    // Also registers a CommandViewState.
    CommandServiceLogic();

    // Start hook: loads both boxes and the current group's commands, not awaited.
    void onStart();

    // Each of these ends with `commands` := every command.
    QCoro::Task<> addCommand(std::shared_ptr<CommandModel> command);
    // Raises the version past the one in `commands` (the argument's stays when the id is
    // not there).
    QCoro::Task<> updateCommand(std::shared_ptr<CommandModel> command);
    QCoro::Task<> deleteCommand(QString id);
    std::shared_ptr<CommandModel> getCommandById(const QString& id) const;

    // `commands` := the commands whose group is `groupId`, in key order.
    QCoro::Task<> fetchCommandByGroupId(QString groupId);
    // The same list, returned; the state is untouched.
    QList<std::shared_ptr<CommandModel>> listCommandByGroupId(const QString& groupId) const;

    QCoro::Task<> addCommandGroup(std::shared_ptr<CommandGroupModel> group);
    // Raises the group's own version by one, whatever is stored.
    QCoro::Task<> updateCommandGroup(std::shared_ptr<CommandGroupModel> group);
    // The group's commands stay, with their group id.
    QCoro::Task<> deleteCommandGroup(QString id);
    std::shared_ptr<CommandGroupModel> getCommandGroupById(const QString& id) const;

    CommandState& state() const { return *_state; }
    CommandViewState& viewState() const { return *_viewState; }

private:
    QCoro::Task<> _initBox();
    QCoro::Task<> _storeCommand(std::shared_ptr<CommandModel> command);
    QCoro::Task<> _storeCommandGroup(std::shared_ptr<CommandGroupModel> group);
    void _reloadCommandGroups();

    RecordBox<CommandModel> _commandBox{kCommandsBox};
    RecordBox<CommandGroupModel> _commandGroupBox{kCommandGroupsBox};
    std::shared_ptr<CommandState> _state;
    std::shared_ptr<CommandViewState> _viewState;
};

/*
 * Stores commands and their groups in two boxes and publishes both lists. Every add or update runs
 * through _storeCommand or _storeCommandGroup, which write the box, refresh the state from it and
 * then start the auto-sync. The deletes refresh the state too but start no sync. The published
 * command list changes its scope: fetchCommandByGroupId narrows it to one group, while a stored or
 * deleted command widens it to the whole box.
 */
#include "core/logic/command/command_service_logic.h"

CommandServiceLogic::CommandServiceLogic()
    : _state(InstanceRegistry::put(std::make_shared<CommandState>())),
      _viewState(InstanceRegistry::put(std::make_shared<CommandViewState>())) {}

void CommandServiceLogic::onStart() {
    runDetached(_initBox());
}

QCoro::Task<> CommandServiceLogic::_initBox() {
    const auto alive = _keepAlive();
    co_await _commandBox.open();
    co_await _commandGroupBox.open();
    // Both boxes are open by now, so the groups are published first and the commands of the
    // current group after them.
    _reloadCommandGroups();
    co_await fetchCommandByGroupId(_viewState->currentGroupId.get());
}

void CommandServiceLogic::_reloadCommandGroups() {
    _state->commandGroups.replace(_commandGroupBox.values());
}

QCoro::Task<> CommandServiceLogic::_storeCommand(std::shared_ptr<CommandModel> command) {
    const auto alive = _keepAlive();
    co_await _commandBox.put(command->id, command);
    // Publishes the whole box, so a panel that shows one group has to call fetchCommandByGroupId
    // again after a change.
    _state->commands.replace(_commandBox.values());
    autoSyncCloud();
}

QCoro::Task<> CommandServiceLogic::addCommand(std::shared_ptr<CommandModel> command) {
    return _storeCommand(std::move(command));
}

QCoro::Task<> CommandServiceLogic::updateCommand(std::shared_ptr<CommandModel> command) {
    // The earlier version has to be looked up before the store replaces the list.
    raiseVersionPast(*command, getCommandById(command->id));
    return _storeCommand(std::move(command));
}

QCoro::Task<> CommandServiceLogic::deleteCommand(QString id) {
    const auto alive = _keepAlive();
    co_await _commandBox.remove(id);
    _state->commands.replace(_commandBox.values());
}

// Searches the published list, not the box: while one group is shown, a command of another group
// is not found here.
std::shared_ptr<CommandModel> CommandServiceLogic::getCommandById(const QString& id) const {
    return findRecord(_state->commands.get(), id,
                      [](const CommandModel& command) { return command.id; });
}

QCoro::Task<> CommandServiceLogic::fetchCommandByGroupId(QString groupId) {
    const auto alive = _keepAlive();
    co_await _commandBox.open();
    _state->commands.replace(listCommandByGroupId(groupId));
}

// Reads the box directly, so the result does not depend on which commands are published. A group
// without commands gives an empty list.
QList<std::shared_ptr<CommandModel>> CommandServiceLogic::listCommandByGroupId(
    const QString& groupId) const {
    QList<std::shared_ptr<CommandModel>> commands;
    for (auto& command : _commandBox.values()) {
        if (command->groupId == groupId) {
            commands.append(std::move(command));
        }
    }
    return commands;
}

QCoro::Task<> CommandServiceLogic::_storeCommandGroup(std::shared_ptr<CommandGroupModel> group) {
    const auto alive = _keepAlive();
    co_await _commandGroupBox.put(group->id, group);
    _reloadCommandGroups();
    autoSyncCloud();
}

QCoro::Task<> CommandServiceLogic::addCommandGroup(std::shared_ptr<CommandGroupModel> group) {
    return _storeCommandGroup(std::move(group));
}

QCoro::Task<> CommandServiceLogic::updateCommandGroup(std::shared_ptr<CommandGroupModel> group) {
    ++group->version;
    return _storeCommandGroup(std::move(group));
}

QCoro::Task<> CommandServiceLogic::deleteCommandGroup(QString id) {
    const auto alive = _keepAlive();
    co_await _commandGroupBox.remove(id);
    _reloadCommandGroups();
}

std::shared_ptr<CommandGroupModel> CommandServiceLogic::getCommandGroupById(
    const QString& id) const {
    return findRecord(_state->commandGroups.get(), id,
                      [](const CommandGroupModel& group) { return group.id; });
}

/*
 * Wraps one catalogue row: the constructor moves both texts in, and updateUsage counts from 0 when
 * no use is recorded.
 */
#include "core/model/shortcut_command/shortcut_command.h"

ShortcutCommand::ShortcutCommand(Description description, Command command)
    : _command(std::move(command.text)), _description(std::move(description.text)) {}

void ShortcutCommand::updateUsage() {
    _lastUsed = QDateTime::currentDateTime();
    _usageCount = _usageCount.value_or(0) + 1;
}

#pragma once
// The built-in command catalogue: the fixed table of shell commands, options and keys with
// their descriptions, from which the terminal's command completion draws. Its 3,166 rows
// stand in the table's order; equal rows stay separate rows.

#include "core/model/shortcut_command/shortcut_command.h"

#include <vector>

// Built at the first call; every call returns the same list, never a copy, so a use recorded
// on a row through one reader shows through every other. Readers record uses with
// ShortcutCommand::updateUsage and never reorder, add or remove rows.
std::vector<ShortcutCommand>& defaultShortcutCommands();

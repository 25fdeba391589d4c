/*
 * Turns the catalogue's generated UTF-8 rows into one process-wide list of ShortcutCommand
 * objects, built on first use and handed out by reference.
 */
#include "core/model/shortcut_command/default_shortcut_command.h"
#include "core/model/shortcut_command/default_shortcut_command_rows.h"

#include <span>

namespace {

std::vector<ShortcutCommand> buildRows() {
    std::vector<ShortcutCommand> rows;
    rows.reserve(kDefaultShortcutCommandRowCount);
    for (const auto& row :
         std::span(kDefaultShortcutCommandRows, kDefaultShortcutCommandRowCount)) {
        // The stored byte sizes bound both texts, so neither is measured by looking for a
        // terminating zero.
        rows.emplace_back(
            ShortcutCommand::Description(QString::fromUtf8(row.description, row.descriptionSize)),
            ShortcutCommand::Command(QString::fromUtf8(row.command, row.commandSize)));
    }
    return rows;
}

}  // namespace

std::vector<ShortcutCommand>& defaultShortcutCommands() {
    static std::vector<ShortcutCommand> rows = buildRows();
    return rows;
}

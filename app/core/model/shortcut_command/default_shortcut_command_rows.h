#pragma once
// The catalogue's rows as the build writes them from default_shortcut_command.tsv: UTF-8
// bytes with their lengths, in table order. Only the catalogue's builder reads them.

struct DefaultShortcutCommandRow {
    const char* command;
    int commandSize;
    const char* description;
    int descriptionSize;
};

extern const DefaultShortcutCommandRow kDefaultShortcutCommandRows[];
extern const int kDefaultShortcutCommandRowCount;

#pragma once
// The first use of the data folder at start: every box of the application's records is
// opened before any page reads one, so that a folder whose boxes another Korvane holds, or
// which cannot be written, stops the start with its reason instead of showing records as
// absent that are only out of reach. The boxes stay open for the record services, which
// find them open (and load their secrets) as they would have opened them.

#include <QString>

#include <optional>

// Why the boxes could not be opened.
struct DataFolderFailure {
    // Another process holds the lock of a box: another Korvane runs on the same folder.
    bool inUse = false;
    QString folder;
    // The box database's error.
    QString reason;

    // What the user is told.
    QString message() const;
};

// Opens every box of the application; the first that fails ends the opening and is
// returned.
std::optional<DataFolderFailure> openEveryBox();

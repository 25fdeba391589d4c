#pragma once
// Where the boxes live: the folder "Korvane" inside the data folder. The data folder is the
// current directory, except when its path begins with "C:" (a program started from the
// system drive): then it is the user's Documents folder. On Linux no path begins with "C:",
// so the boxes live under the current directory.

#include <QString>

inline const QString kProductFolderName = QStringLiteral("Korvane");

// The user's Documents folder as the system reports it.
QString documentsFolder();

// The data folder for a current directory: `documents` when `currentDirectory` begins
// with exactly "C:", else `currentDirectory`.
QString dataFolderFor(const QString& currentDirectory, const QString& documents);

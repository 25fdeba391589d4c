#pragma once
// Where Korvane keeps its data: the folder "Korvane" inside the user's Documents folder,
// with the boxes, the remembered host keys (known_hosts) and the error log side by side.
// The folder does not depend on the current directory: a program started from a menu, a
// desktop file or a terminal in any folder finds the same hosts at every start.

#include <QString>

inline const QString kProductFolderName = QStringLiteral("Korvane");

// The user's Documents folder as the system reports it (XDG_DOCUMENTS_DIR, else
// ~/Documents): the data folder.
QString documentsFolder();

// "Korvane" inside the data folder.
QString productFolder();

/*
 * Both paths are worked out anew on each call; no folder is created here.
 */
#include "core/storage/data_folder.h"

#include <QDir>
#include <QStandardPaths>

QString documentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString productFolder() {
    return QDir(documentsFolder()).filePath(kProductFolderName);
}

#include "core/storage/data_folder.h"

#include <QStandardPaths>

QString documentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString dataFolderFor(const QString& currentDirectory, const QString& documents) {
    return currentDirectory.startsWith(QStringLiteral("C:")) ? documents : currentDirectory;
}

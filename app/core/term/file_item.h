#pragma once
// One entry of a tab's SFTP listing, as the panel shows it.

#include <QColor>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

struct FileItem {
    // The entry's name as the server sends it.
    QString name;
    // "folder" for a directory, else the category of the name's extension.
    QString type;
    // Bytes; 0 when the server sends no size.
    int64_t size = 0;
    // Local time; the epoch when the server sends no modification time.
    QDateTime modified;
    // Blue for a directory; other rows take the colour of their type.
    std::optional<QColor> itemColor;
};

#pragma once
// One entry of a tab's SFTP listing, as the panel shows it, and the category of a file
// name by its extension: the category decides the row's icon and colour.

#include <QColor>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// The drawings the listing tells apart; the view picks the picture for each.
enum class FileIcon {
    Folder,
    Document,
    Grid,
    Slideshow,
    Pdf,
    GenericFile,
    ZippedFolder,
    Picture,
    Film,
    MusicNote,
    CodeBrackets,
    MemoryChip,
};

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

    // The colour of the type (compared in lower case); none draws in the text colour.
    std::optional<QColor> color() const;
    FileIcon icon() const;
    bool isFolder() const { return type == QLatin1String("folder"); }
};

// The category of a file name by its last extension ("unknown" without one; a leading dot
// alone, as in ".bashrc", is no extension).
QString fileTypeOf(const QString& name);

#pragma once
// The SFTP panel's listing: entries as rows, their order, the texts of sizes and dates, and
// the remote paths the panel builds from its path field and a row's name.

#include "core/model/sftp_models/file_item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct SftpEntry;

// A row for the entry: a directory only when its permission bits say so, so that a link,
// even to a directory, is a file.
FileItem fileItemOf(const SftpEntry& entry);

// "." and "..", hidden folders, other folders, files, hidden files; names by their UTF-16
// code units, case-sensitively.
bool fileItemBefore(const FileItem& a, const FileItem& b);
void sortFileItems(QList<FileItem>& items);

// "512 B", "1.5 KB", "1024.0 KB", "1.0 MB", "1.0 GB": one decimal from KB on.
QString formatFileSize(int64_t bytes);
// The local date, "2024-03-05".
QString formatFileDate(const QDateTime& date);

// The remote path of the entry `name` of the typed folder `folder`: the folder without
// doubled separators, "." segments or a trailing "/", then one "/" and the name as the
// server gave it. So one remote file has one path, whichever way the folder was typed; a
// backslash, in the folder or the name, is a character of a name.
QString joinRemotePath(const QString& folder, const QString& name);
// Where entering `name` (an entry of `folder`, "." and ".." included) leads; nothing when
// it stays in `folder` (".", and ".." at "/").
std::optional<QString> folderAfterEntering(const QString& folder, const QString& name);
// The parent directory and the last segment of a remote path, after resolving "." and ".."
// segments and trailing separators; the parent of a top-level entry is "/". A backslash is
// a character of a name here.
QStringList getParentDirAndFolderName(const QString& path);

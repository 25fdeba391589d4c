#pragma once
// The mounted file systems of a server, in the order df reports them.

#include <QList>
#include <QString>

#include <cstdint>

struct FileSystemInfo {
    QString fs;  // the device or source
    QString type;
    int64_t size = 0;       // 1024-byte blocks
    int64_t available = 0;  // 1024-byte blocks
    QString percent;        // the use share with its percent sign, as in "27%"
    QString mount;
};

struct FileSystemData {
    QList<FileSystemInfo> fsSize;
};

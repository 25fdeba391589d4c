#pragma once
// The mounted file systems of a server, in the order df reports them.

#include "core/common/json.h"

#include <QList>
#include <QString>

#include <cstdint>

struct FileSystemInfo {
    // Never fails: the sizes are read from their text or number form (0 when that is no
    // decimal integer), and any other fault gives the all-default entry.
    static FileSystemInfo fromJson(const OrderedJson& json);
    // The sizes as JSON integers.
    OrderedJson toJson() const;

    QString fs;  // the device or source
    QString type;
    int64_t size = 0;       // 1024-byte blocks
    int64_t available = 0;  // 1024-byte blocks
    QString percent;        // the use share with its percent sign, as in "27%"
    QString mount;
};

struct FileSystemData {
    // Never fails: a missing list, or any fault in it, gives an empty list.
    static FileSystemData fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    QList<FileSystemInfo> fsSize;
};

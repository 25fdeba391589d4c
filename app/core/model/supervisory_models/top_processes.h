#pragma once
// The processes of a server with the highest CPU share, highest first.

#include "core/common/json.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

struct TopProcess {
    // "pid" an integer, "name" a text, "cpu" and "mem" numbers; the rest none when missing
    // or null. A bad value fails with JsonTypeError.
    static TopProcess fromJson(const OrderedJson& json);
    // None written as null.
    OrderedJson toJson() const;

    int64_t pid = 0;
    QString name;                     // the command name
    double cpu = 0;                   // percent of one CPU
    double mem = 0;                   // percent of memory
    std::optional<int64_t> memUsage;  // resident memory in KB
    std::optional<QString> cmd;
    std::optional<QString> exe;
};

struct TopProcesses {
    // "top_processes" must be a list of objects; one bad entry fails the whole read.
    static TopProcesses fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    QList<TopProcess> topProcesses;
};

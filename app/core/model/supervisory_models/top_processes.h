#pragma once
// The processes of a server with the highest CPU share, highest first.

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

struct TopProcess {
    int64_t pid = 0;
    QString name;                     // the command name
    double cpu = 0;                   // percent of one CPU
    double mem = 0;                   // percent of memory
    std::optional<int64_t> memUsage;  // resident memory in KB
    std::optional<QString> cmd;
    std::optional<QString> exe;
};

struct TopProcesses {
    QList<TopProcess> topProcesses;
};

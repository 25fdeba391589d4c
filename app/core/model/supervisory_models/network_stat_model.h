#pragma once
// The network interfaces of a server with their cumulative counters and, per interface,
// the rates measured between samples.

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// One measurement: bytes per second received and sent, never negative.
struct NetworkRate {
    double rxRate = 0;
    double txRate = 0;
};

struct NetworkStat {
    std::optional<QString> interface;
    std::optional<int64_t> rxBytes;
    std::optional<int64_t> txBytes;
    // Oldest first.
    QList<NetworkRate> history;
};

struct NetworkStatModel {
    QList<NetworkStat> networkStat;
};

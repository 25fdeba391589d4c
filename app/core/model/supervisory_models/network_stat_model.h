#pragma once
// The network interfaces of a server with their cumulative counters and, per interface,
// the rates measured between samples.

#include "core/common/json.h"

#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

// One measurement: bytes per second received and sent, never negative.
struct NetworkRate {
    double rxRate = 0;
    double txRate = 0;
};

struct NetworkStat {
    static constexpr qsizetype kHistoryLength = 10;

    // Never fails: a value of the wrong kind prints a line and gives an entry of nones.
    static NetworkStat fromJson(const OrderedJson& json);
    // None written as "unknown" and 0; the history as its rate maps.
    OrderedJson toJson() const;

    // The rates since `previous` over `interval` (in whole seconds), appended to this
    // entry's history. An entry without both counters measures nothing: 0 and 0, and the
    // history stays as it is. A counter that went back (a reset) gives 0.
    NetworkRate calculateRateAndUpdateHistory(const NetworkStat& previous,
                                              std::chrono::seconds interval);

    std::optional<QString> interface;
    std::optional<int64_t> rxBytes;
    std::optional<int64_t> txBytes;
    // Oldest first.
    QList<NetworkRate> history;
};

struct NetworkStatModel {
    // Never fails: a missing list is empty; a fault prints a line and gives an empty list.
    static NetworkStatModel fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    // Measures each interface against the same one of `previous` (a new one against 0) and
    // carries its history over, the last ten kept; an interface that went loses its history.
    void updateRates(const NetworkStatModel& previous, std::chrono::seconds interval);

    QList<NetworkStat> networkStat;
};

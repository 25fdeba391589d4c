#pragma once
// CPU figures of a server: one entry per cpu line of its /proc/stat, as percentages over
// the probe's window, the aggregate line ("cpu") first, then one entry per core.

#include "core/common/json.h"

#include <QList>
#include <QString>

#include <cstdint>

struct CpuData {
    // A name that is not text or a share that is not an integer fails the read (JsonTypeError);
    // a missing one reads as the empty text or 0.
    static CpuData fromJson(const OrderedJson& json);
    // The eleven keys from "name" to "guest_nice"; no history.
    OrderedJson toJson() const;

    QString name;
    int64_t total = 0;  // percent busy
    int64_t user = 0;
    int64_t system = 0;
    int64_t idle = 0;
    int64_t iowait = 0;
    int64_t irq = 0;
    int64_t softirq = 0;
    int64_t steal = 0;
    int64_t guest = 0;
    int64_t guestNice = 0;
    // The last values of `total`, oldest first.
    QList<int64_t> history;
};

struct CpuReport {
    // Values held by a history, the newest last.
    static constexpr qsizetype kHistoryLength = 10;

    // "cpu" must be a list of objects; one bad entry fails the whole read.
    static CpuReport fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    // Takes in a newly read report: the list grows to the read one's length and never
    // shrinks, each read entry's figures replace those at its position and its total joins
    // that entry's history; entries beyond the read ones keep their figures.
    void merge(const CpuReport& read);

    QList<CpuData> cpu;
};

#pragma once
// CPU figures of a server: one entry per cpu line of its /proc/stat, as percentages over
// the probe's window, the aggregate line ("cpu") first, then one entry per core.

#include <QList>
#include <QString>

#include <cstdint>

struct CpuData {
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
    QList<CpuData> cpu;
};

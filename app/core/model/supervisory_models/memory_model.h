#pragma once
// Memory and swap of a server, in kB; a value the server did not report is none.

#include "core/common/json.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

struct MemoryModel {
    static constexpr qsizetype kHistoryLength = 10;

    // Reads the object under "memory"; a value that is not an integer is none. Never fails:
    // a document without that object prints a line and gives a model of nothing but nones.
    static MemoryModel fromJson(const OrderedJson& json);
    // The seven values in field order, none written as 0; no history.
    OrderedJson toJson() const;
    // "MemoryModel(total: 1, free: null, ...)".
    QString toString() const;
    // Kilobytes as a short text: "0 KB" for none, then "1023 KB", "1.00 MB", "15.56 GB".
    static QString formatSize(std::optional<int64_t> kilobytes);

    // The share of memory in use, in whole percent (used × 100 ÷ total, truncated), the one
    // figure of the panel, the history and the status row; 0 when either value is none or
    // the total is 0.
    int64_t usagePercent() const;
    // Appends to the history, dropping the oldest beyond ten.
    void addUsage(int64_t percent);
    // Takes over the history of `held` and adds this model's usage to it. A total of 0
    // says the document is wrong: that fails with std::runtime_error.
    void mergeAfter(const MemoryModel& held);

    std::optional<int64_t> total;
    std::optional<int64_t> free;
    std::optional<int64_t> used;
    std::optional<int64_t> buffCache;
    std::optional<int64_t> swapTotal;
    std::optional<int64_t> swapUsed;
    std::optional<int64_t> swapFree;
    // Usage percentages, oldest first.
    QList<int64_t> history;
};

#pragma once
// Memory and swap of a server, in kB; a value the server did not report is none.

#include <QList>

#include <cstdint>
#include <optional>

struct MemoryModel {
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

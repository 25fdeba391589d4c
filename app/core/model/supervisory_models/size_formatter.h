#pragma once
// Byte counts as short texts: "1023 B", "1.50 KB", "1024.00 MB", "1.00 GB".

#include <QString>

#include <cstdint>

class SizeFormatter {
public:
    // Below 1024 the count and " B"; then KB, MB and GB (powers of 1024) with exactly two
    // decimals, rounded to the nearest hundredth.
    static QString formatSize(int64_t bytes);
};

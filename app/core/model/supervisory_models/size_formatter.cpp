/*
 * Picks the largest unit, up to GB, that the byte count reaches.
 */
#include "core/model/supervisory_models/size_formatter.h"

QString SizeFormatter::formatSize(int64_t bytes) {
    constexpr int64_t kKilo = 1024;
    constexpr int64_t kMega = kKilo * 1024;
    constexpr int64_t kGiga = kMega * 1024;
    // A negative count also ends here and is printed as it is, as in "-5 B".
    if (bytes < kKilo) {
        return QString::number(bytes) + QStringLiteral(" B");
    }
    const auto scaled = [bytes](int64_t unit, const char* name) {
        return QString::number(double(bytes) / double(unit), 'f', 2) + QLatin1String(name);
    };
    if (bytes < kMega) {
        return scaled(kKilo, " KB");
    }
    if (bytes < kGiga) {
        return scaled(kMega, " MB");
    }
    // No unit follows GB, so 2048 GB reads "2048.00 GB".
    return scaled(kGiga, " GB");
}

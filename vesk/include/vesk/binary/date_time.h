#pragma once
// A date-time as boxes store it: an instant in microseconds since 1970-01-01T00:00:00Z and
// whether it is meant as UTC or as local time. Boxes keep whole milliseconds. A date-time
// read from a value without time zone (type id 16) carries the mark `isLocalDateTime`, so
// that writing it again keeps that id; every other date-time is written with its zone flag.

#include <cstdint>

namespace vesk {

class DateTime {
public:
    // The range a date-time can hold: 100,000,000 days either side of the epoch.
    static constexpr int64_t kMaxMilliseconds = 8'640'000'000'000'000;

    // Both fail with `VeskError` outside that range.
    static DateTime fromMicrosecondsSinceEpoch(int64_t microseconds, bool isUtc = false);
    static DateTime fromMillisecondsSinceEpoch(int64_t milliseconds, bool isUtc = false);
    // A local date-time read from a value without time zone.
    static DateTime localDateTime(int64_t milliseconds);

    int64_t microsecondsSinceEpoch() const { return _microseconds; }
    // Whole milliseconds, rounded down (also before the epoch).
    int64_t millisecondsSinceEpoch() const;
    bool isUtc() const { return _isUtc; }
    bool isLocalDateTime() const { return _isLocalDateTime; }

    bool operator==(const DateTime& other) const = default;

private:
    DateTime(int64_t microseconds, bool isUtc, bool isLocalDateTime)
        : _microseconds(microseconds), _isUtc(isUtc), _isLocalDateTime(isLocalDateTime) {}

    int64_t _microseconds = 0;
    bool _isUtc = false;
    bool _isLocalDateTime = false;
};

}  // namespace vesk

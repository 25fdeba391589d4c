/*
 * Builds points in time from counts since the epoch, held in microseconds, and refuses those more
 * than kMaxMilliseconds away from zero on either side.
 */
#include "vesk/binary/date_time.h"

#include "vesk/vesk_error.h"

#include <string>

namespace vesk {
namespace {

void checkRange(int64_t milliseconds) {
    if (milliseconds > DateTime::kMaxMilliseconds || milliseconds < -DateTime::kMaxMilliseconds) {
        throw VeskError("DateTime is outside valid range: " + std::to_string(milliseconds));
    }
}

}  // namespace

DateTime DateTime::fromMicrosecondsSinceEpoch(int64_t microseconds, bool isUtc) {
    DateTime dateTime(microseconds, isUtc, false);
    checkRange(dateTime.millisecondsSinceEpoch());
    return dateTime;
}

DateTime DateTime::fromMillisecondsSinceEpoch(int64_t milliseconds, bool isUtc) {
    // Tested before the multiplication, so a count out of range throws without being multiplied.
    checkRange(milliseconds);
    return DateTime(milliseconds * 1000, isUtc, false);
}

DateTime DateTime::localDateTime(int64_t milliseconds) {
    checkRange(milliseconds);
    return DateTime(milliseconds * 1000, false, true);
}

// Rounds down and not towards zero, so that times before the epoch fall in the right millisecond:
// -1500 gives quotient -1 and remainder -500, hence -2.
int64_t DateTime::millisecondsSinceEpoch() const {
    const int64_t quotient = _microseconds / 1000;
    return (_microseconds % 1000 < 0) ? quotient - 1 : quotient;
}

}  // namespace vesk

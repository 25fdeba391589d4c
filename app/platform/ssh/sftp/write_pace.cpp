#include "platform/ssh/sftp/write_pace.h"

#include <algorithm>
#include <chrono>

void WritePace::roundTrip(WorkerClock::duration waited) {
    waited = std::max(waited, WorkerClock::duration(1));
    _roundTrip = _roundTrip ? std::min(*_roundTrip, waited) : waited;
}

void WritePace::answered(qint64 inFlight, WorkerClock::duration waited) {
    waited = std::max(waited, WorkerClock::duration(1));
    // A write waits behind the ones before it as well, so only the shortest wait comes near
    // the link's round trip.
    roundTrip(waited);
    _inFlight += double(inFlight);
    _waited += double(waited.count());
    if (++_counted < kSpan) {
        return;
    }
    const double carried = _inFlight * double(_roundTrip->count()) / _waited;
    _depth = std::max(_floor, std::size_t((2 * carried + double(_chunk) - 1) / double(_chunk)));
    _counted = 0;
    _inFlight = 0;
    _waited = 0;
}

std::size_t WritePace::depth(std::size_t most) const {
    if (_depth) {
        return std::min(*_depth, most);
    }
    // Before any answer: a first burst of the most costs a fast link a third of its rate, and
    // a long link without it loses a round trip's worth at its start.
    const bool floorIsEnough =
        _roundTrip &&
        double(_floor * _chunk) / std::chrono::duration<double>(*_roundTrip).count() >=
            kFastestLink;
    return floorIsEnough ? std::min(_floor, most) : most;
}

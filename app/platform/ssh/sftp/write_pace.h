#pragma once
// How many writes an upload keeps in flight. A long link needs what it carries in a round
// trip in flight, and more; on a fast link a queue deeper than that only costs: every write
// beyond it waits in our buffers and the server's, and each byte is touched once more out of
// the cache (the loopback's uploads ran at two thirds of their rate with the server's whole
// window queued). The depth is twice what the link carries in its shortest round trip seen,
// between a floor that keeps a fast link busy and the most the caller allows. What it
// carries comes from the bytes in flight and the time a write waits for its answer (their
// ratio is the rate, whatever the queue), not from when answers arrive: they are read off
// the connection in bursts.

#include "platform/ssh/worker_job.h"

#include <QtGlobal>

#include <cstddef>
#include <optional>

class WritePace {
public:
    // Writes of `chunk` bytes; `floor` of them are always allowed in flight.
    WritePace(qint64 chunk, std::size_t floor) : _chunk(chunk), _floor(floor) {}

    // A small request, sent while nothing else was in flight, was answered after `waited`:
    // the link's round trip, as a write's wait cannot show it on a fast link, where most of
    // the wait is the client's own work on the writes sent before it.
    void roundTrip(WorkerClock::duration waited);
    // A write was answered after waiting `waited`, with `inFlight` bytes in flight, its own
    // included.
    void answered(qint64 inFlight, WorkerClock::duration waited);
    // The writes to keep in flight, at most `most`. Until answers have measured the link,
    // the floor on a round trip short enough for it, else the most.
    std::size_t depth(std::size_t most) const;

private:
    // Answers counted together, so that one early or late answer does not set the depth.
    static constexpr int kSpan = 16;
    // Bytes a second beyond what a client's core encrypts: a link whose round trip lets the
    // floor carry this much needs no more before it is measured.
    static constexpr double kFastestLink = 1e9;

    qint64 _chunk;
    std::size_t _floor;
    std::optional<WorkerClock::duration> _roundTrip;
    std::optional<std::size_t> _depth;
    int _counted = 0;
    double _inFlight = 0;
    double _waited = 0;
};

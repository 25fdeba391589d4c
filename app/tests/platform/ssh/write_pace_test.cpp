#include "platform/ssh/sftp/write_pace.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

constexpr qint64 kChunk = 64 * 1024;
constexpr std::size_t kFloor = 16;
constexpr std::size_t kMost = 48;

enum class Depth { Floor, Between, Most };

struct Link {
    const char* name;
    // The first write's wait, with nothing before it, then every other write's wait behind
    // the `inFlight` writes in flight.
    WorkerClock::duration roundTrip;
    WorkerClock::duration waited;
    std::size_t inFlight;
    Depth depth;
};

}  // namespace

// On the loopback a write waits mostly behind the others: the floor keeps it busy, however
// deep the queue was. A long link's writes wait a round trip, or more once the server's
// window holds them: it gets the most from its first answers on. A link in between (2 ms,
// the writes waiting four times that) lies between the bounds.
TEST(WritePace, KeepsTwiceWhatTheShortestRoundTripCarriesWithinItsBounds) {
    const Link links[] = {
        {"loopback", 150us, 1700us, 16, Depth::Floor},
        {"loopback, queued deep", 150us, 5ms, 48, Depth::Floor},
        {"50 ms, first answers", 50ms, 50ms, 48, Depth::Most},
        {"50 ms, the window full", 50ms, 75ms, 48, Depth::Most},
        {"10 ms, the window full", 10ms, 15ms, 48, Depth::Most},
        {"2 ms, a busy server", 2ms, 8ms, 48, Depth::Between},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.name);
        WritePace pace(kChunk, kFloor);
        EXPECT_EQ(pace.depth(kMost), kMost) << "before anything is measured";
        pace.roundTrip(link.roundTrip);
        EXPECT_EQ(pace.depth(kMost), link.roundTrip < 1ms ? kFloor : kMost)
            << "before any write is answered";
        pace.answered(qint64(link.inFlight) * kChunk, link.roundTrip);
        for (int i = 1; i < 64; ++i) {
            pace.answered(qint64(link.inFlight) * kChunk, link.waited);
        }
        const std::size_t depth = pace.depth(kMost);
        switch (link.depth) {
            case Depth::Floor:
                EXPECT_EQ(depth, kFloor);
                break;
            case Depth::Between:
                EXPECT_GT(depth, kFloor);
                EXPECT_LT(depth, kMost);
                break;
            case Depth::Most:
                EXPECT_EQ(depth, kMost);
                break;
        }
    }
}

// A first write that waited long (a server busy at the start) does not keep the depth up:
// the shortest wait seen is the round trip.
TEST(WritePace, ALateFirstAnswerGivesWayToTheShortestWait) {
    WritePace pace(kChunk, kFloor);
    pace.answered(16 * kChunk, 20ms);
    for (int i = 0; i < 32; ++i) {
        pace.answered(16 * kChunk, i == 0 ? 150us : 1700us);
    }
    EXPECT_EQ(pace.depth(kMost), kFloor);
}

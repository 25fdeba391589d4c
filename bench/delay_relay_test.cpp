// The relay that stands for a long link in the SSH benchmarks: whatever it holds and however
// long, every byte comes out on the other side once, in order, and the end of a stream after
// the last byte; a connection to a server that is not there ends as a refused one would.

#include "delay_relay.h"

#include "testing/tcp_peers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using testing_support::Echoed;
using testing_support::EchoServer;

constexpr uint64_t kMiB = uint64_t(1) << 20;

struct RelayCase {
    const char* name;
    int roundTripMs;
    int connections;
    uint64_t bytes;  // each connection sends and gets back
};

void PrintTo(const RelayCase& c, std::ostream* out) {
    *out << c.name;
}

class DelayRelayPasses : public testing::TestWithParam<RelayCase> {};

TEST_P(DelayRelayPasses, EveryByteInOrderAndEachEndAfterTheLastByte) {
    const RelayCase& c = GetParam();
    EchoServer server;
    const bench::DelayRelay relay(server.port(), c.roundTripMs, std::nullopt);

    std::vector<std::future<Echoed>> echoes;
    for (int i = 0; i < c.connections; ++i) {
        echoes.push_back(std::async(std::launch::async, testing_support::echo, relay.port(),
                                    c.bytes, uint32_t(7 + i)));
    }
    for (int i = 0; i < c.connections; ++i) {
        const Echoed echoed = echoes[size_t(i)].get();
        SCOPED_TRACE(i);
        ASSERT_TRUE(echoed.connected);
        EXPECT_FALSE(echoed.cutShort);
        EXPECT_EQ(echoed.sent, c.bytes);
        EXPECT_EQ(echoed.received, c.bytes);
        EXPECT_EQ(echoed.receivedSha256, echoed.sentSha256);
    }
    // Each client closed after its last byte came back: the relay passes that end on.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (server.ended() < c.connections && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(server.accepted(), c.connections);
    EXPECT_EQ(server.ended(), c.connections);
}

// At 0 ms the bytes pass as they come; at 100 ms a stream fills many pipes before the
// first piece is due, and several connections share the relay's one loop.
INSTANTIATE_TEST_SUITE_P(Links, DelayRelayPasses,
                         testing::Values(RelayCase{"OneStreamAtZero", 0, 1, 64 * kMiB},
                                         RelayCase{"FourStreamsAtZero", 0, 4, 16 * kMiB},
                                         RelayCase{"OneStreamHeldLong", 100, 1, 64 * kMiB},
                                         RelayCase{"ThreeStreamsHeld", 100, 3, 16 * kMiB}),
                         [](const testing::TestParamInfo<RelayCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(DelayRelay, ConnectionToAnAbsentServerIsClosed) {
    const bench::DelayRelay relay(testing_support::freePort(), 10, std::nullopt);
    EXPECT_TRUE(testing_support::closedByTheOtherSide(relay.port()));
}

}  // namespace

#pragma once
// What the SSH benchmarks (SFTP, forwards) share: their command line, the links they move
// bytes on, the best figures of each contender, the checks that the relay is not what
// bounds a rate, the summary and the main.
//
// Besides Google Benchmark's own options:
//   --cipher=<name>        the one cipher the server allows (aes128-gcm@openssh.com), so that
//                          every client uses it
//   --server-cores=<list>  the server's cores, as `taskset -c` reads them (e.g. 12 or 4-5)
//   --relay-cores=<list>   the relay's cores, read the same way: with a round trip the relay
//                          then takes no core of the client or of the server
//   --rtt-ms=<N>           the round trip of the link: 0 (the default) is the loopback
//                          itself; more goes through a DelayRelay holding each byte N/2 ms
//                          each way
//   --size-mb=<N>          MiB each transfer moves each way on that link (kLoopbackBytes on
//                          the loopback, kLongLinkBytes through the relay)
//
// With a round trip, each round also moves kCheckBytes directly and through the relay at 0
// ms: every contender must keep kRelayShare of its direct rate there, and OpenSSH's rate at
// kWindowCheckFromMs and more must lie within kWindowSlack of its window divided by the round
// trip. A run that misses either says so and prints no ratio: the relay, not the client,
// would have set it.

#include "bench_sshd.h"

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline constexpr uint64_t kMiB = uint64_t(1) << 20;
inline constexpr uint64_t kLoopbackBytes = 1024 * kMiB;
// Where a window bounds a rate, a transfer's start costs it a number of round trips (the
// requests in flight and TCP's window grow over about nine), that is a number of windows
// whatever the round trip: 64 of OpenSSH's windows keep that under a tenth of its time, and
// keep a run at 200 ms within minutes.
inline constexpr uint64_t kLongLinkBytes = 128 * kMiB;
// Long enough to time at the rates of the loopback, short enough to repeat every round.
inline constexpr uint64_t kCheckBytes = 256 * kMiB;
inline constexpr double kRelayShare = 0.8;
// The loopback's rates swing by a third from one transfer to the next on a machine that others
// share: the check's links, short as they are, take more rounds than kRounds, so that the best
// of each lies near its link's own peak, and a share means what the relay took.
inline constexpr int kCheckRounds = 5;
// What OpenSSH's clients keep in flight: 64 SFTP requests of 32 KiB, and the channel window
// of a forward.
inline constexpr uint64_t kOpenSshWindow = 2 * kMiB;
// Below this round trip OpenSSH's own work and its ramp of requests bound it before its
// window does.
inline constexpr int kWindowCheckFromMs = 50;
inline constexpr double kWindowSlack = 0.2;

// One way to the server: the loopback itself, or the relay at a round trip.
struct Link {
    std::string name;      // "direct", "relay 0 ms", "relay 50 ms"
    bool relayed = false;  // through a DelayRelay
    int roundTripMs = 0;
    uint16_t port = 0;
    uint64_t bytes = 0;  // each transfer on it moves this many each way
    // Only there to check the relay: direct and at 0 ms when a round trip was given.
    bool check = false;
};

// The best figures of one contender on one link in one direction, over the rounds.
struct Figures {
    // A transfer of `bytes` that took `seconds`.
    void addRun(uint64_t bytes, double seconds);

    double rate = 0;  // MB/s
    // Ours only: the longest wait between two turns of the event loop during a transfer
    // (how long a window would have gone without repainting), and the peak resident memory.
    qint64 longestGapMs = 0;
    uint64_t peakResident = 0;
};

// What one benchmark program brings to the shared main.
struct SshBenchmark {
    // Names its folder and its messages ("sftp-bench").
    std::string name;
    // The labels of our contenders and of OpenSSH's in the summary ({"queue", "client"},
    // "sftp"); the figures are kept under them.
    std::vector<std::string> ours;
    std::string peer;
    // Runs once the server and the relays are up, before anything is timed.
    std::function<void()> prepare;
    // What runs in each round on each link, in the order the contenders take turns: the
    // benchmark's name ("Queue") and its function, which moves its bytes up or down.
    std::vector<std::pair<std::string, std::function<void(benchmark::State&, const Link&, bool)>>>
        rounds;
    // Lines of its own under the summary of a link (OpenSSH's login, for example).
    std::function<void(const Link& link)> printNotes;
};

// The cipher every client uses.
const std::string& cipher();
// The links of this run, in the order they take turns: the loopback alone, or with a round
// trip the loopback and the relay at 0 ms (moving kCheckBytes) and the relay at it.
const std::vector<Link>& links();
Figures& figures(const Link& link, bool upload, const std::string& contender);

// Times one transfer of ours: `transfer` runs the event loop until it is done. Its rate, the
// longest gap of the event loop and the peak resident memory go into `entry`; the seconds.
double timeOurs(Figures& entry, uint64_t bytes, const std::function<void()>& transfer);

// Reads the command line, starts the server and the relays, runs `benchmark` and prints its
// summary; what main returns.
int runSshBenchmark(int argc, char** argv, const SshBenchmark& benchmark);

}  // namespace bench

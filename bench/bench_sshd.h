#pragma once
// The loopback sshd of a benchmark: the test fixture started in a temporary folder of the
// benchmark's own (it needs root), its settings read from the env file it writes.

#include "platform/ssh/ssh_connect_options.h"

#include <QElapsedTimer>
#include <QTimer>

#include <sched.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace bench {

// Runs the event loop, asleep between events, until `done` holds; it is looked at after each
// turn. (processEvents with a time limit never sleeps: waiting with it would spin and take a
// core from the transfer it waits for.) A thread that makes `done` true calls wakeEventLoop.
void spinUntil(const std::function<bool()>& done);
// Makes the main thread's event loop take a turn; from any thread.
void wakeEventLoop();

// How often each contender of an SSH benchmark moves its bytes, the contenders taking
// turns; the best rate of each counts, as the one least disturbed by the machine's load.
inline constexpr int kRounds = 3;

inline double megabytesPerSecond(uint64_t bytes, double seconds) {
    return seconds > 0 ? double(bytes) / 1e6 / seconds : 0;
}

// The longest wait between two turns of the event loop while it runs: how long a window
// would have gone without repainting. A timer of 1 ms notes each turn.
class EventLoopGaps {
public:
    EventLoopGaps() {
        QObject::connect(&_tick, &QTimer::timeout,
                         [this] { _longestMs = std::max(_longestMs, _sinceTick.restart()); });
        _sinceTick.start();
        _tick.start(1);
    }
    qint64 longestMs() const { return std::max(_longestMs, _sinceTick.elapsed()); }

private:
    QElapsedTimer _sinceTick;
    qint64 _longestMs = 0;
    QTimer _tick;
};

// "2", "4-5" or "1,3-4", as `taskset -c` reads a list of cores, into `set`; false for anything
// else.
bool parseCores(const std::string& list, cpu_set_t& set);
// The cores of `list` (as `taskset -c` reads it, e.g. 2 or 4-5), kept for startSshd and
// moveToServerCores; false, with the reason on stderr, when it is not such a list. Without it
// the server shares the cores the benchmark runs on.
bool takeServerCores(const std::string& list);
// Moves the calling thread onto the server's cores, when they were given: what runs behind the
// server is the server machine's work, not the client's.
void moveToServerCores();
// Lets the calling thread run on the server's cores as well as on its own.
void spreadOverServerCores();

// Starts the server in <temp>/korvane-<name>-<pid>, on the server's cores when they were given,
// allowing `cipher` only when one is given
// (so that every client uses it; printed); false, with the reason on stderr and the folder
// removed, when it cannot run here.
bool startSshd(const std::string& name, const std::string& cipher = {});
// Stops it and removes the folder.
void stopSshd();
// A value of the fixture's env file (PORT, USER, PASSWORD, DIR, HOME_DIR, LOG, PID, ...).
const std::string& sshd(const std::string& key);
// Our client's login to it on `port` (0: the server's own), with the test user's password.
SshConnectOptions passwordLogin(uint16_t port = 0);
// Remembers the server's host keys for `port` of 127.0.0.1 too, a relay to it, for our
// client and OpenSSH's.
void trustServerOnPort(uint16_t port);
// The benchmark's folder.
const std::filesystem::path& benchFolder();

}  // namespace bench

#include "delay_relay.h"

#include "testing/tcp_peers.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <list>
#include <optional>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kCapacity = DelayRelay::kHeldBytes;
// Bytes read this close together in time leave together: one piece less to keep.
constexpr auto kSameMoment = std::chrono::microseconds(50);

void prepareSocket(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Each piece goes out when it is due: Nagle's wait for an acknowledgement would add to
    // the delay.
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

// The bytes one direction holds, in pipes that splice fills from one socket and empties into
// the other: the kernel hands on the pages that arrived instead of copying every byte into
// the relay and out again, about a fifth of what passing a byte on costs. A pipe takes 1 MiB at
// most without a privilege that a benchmark's root may lack, so the bytes fill a chain of
// them, the oldest first.
class HeldBytes {
public:
    HeldBytes() = default;
    ~HeldBytes() {
        for (const Pipe& pipe : _pipes) {
            close(pipe.out);
            close(pipe.in);
        }
    }
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;

    // Moves up to `most` bytes that `from` has; what splice returns (0 at the end of `from`,
    // -1 with EAGAIN when nothing had arrived).
    ssize_t takeFrom(int from, size_t most) {
        for (const bool newPipe : {false, true}) {
            if ((_pipes.empty() || newPipe) && !_open()) {
                return -1;
            }
            Pipe& pipe = _pipes.back();
            const ssize_t n = splice(from, nullptr, pipe.in, nullptr, most, kMoves);
            if (n > 0) {
                pipe.held += size_t(n);
            }
            // Nothing moved into a pipe that holds bytes: the pipe may be what is full.
            if (n >= 0 || errno != EAGAIN || pipe.held == 0) {
                return n;
            }
        }
        return -1;
    }
    // Moves up to `most` of the oldest bytes held (there are some) to `to`; what splice returns.
    ssize_t giveTo(int to, size_t most) {
        Pipe& pipe = _pipes.front();
        const ssize_t n = splice(pipe.out, nullptr, to, nullptr, std::min(most, pipe.held), kMoves);
        if (n > 0) {
            pipe.held -= size_t(n);
            if (pipe.held == 0 && _pipes.size() > 1) {
                close(pipe.out);
                close(pipe.in);
                _pipes.pop_front();
            }
        }
        return n;
    }

private:
    static constexpr unsigned kMoves = SPLICE_F_MOVE | SPLICE_F_NONBLOCK;
    static constexpr int kPipeBytes = 1 << 20;

    struct Pipe {
        int out = -1;
        int in = -1;
        size_t held = 0;
    };

    bool _open() {
        int ends[2];
        if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
            return false;
        }
        // Where the system allows less, the pipe keeps what it has.
        fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);
        _pipes.push_back(Pipe{ends[0], ends[1], 0});
        return true;
    }

    std::deque<Pipe> _pipes;
};

// One direction of a connection: the bytes read from `from` and not yet written to `to`, with
// the time each piece may leave. `read` and `written` count from the start.
struct Direction {
    Direction(int source, int target) : from(source), to(target) {}

    bool wantsToRead() const { return !ended && read - written < kCapacity; }
    // When this direction has something to do next; none while it waits on `to` or `from`.
    std::optional<Clock::time_point> nextDue() const {
        if (blocked) {
            return std::nullopt;
        }
        if (!pieces.empty()) {
            return pieces.front().first;
        }
        if (ended && !shut) {
            return endDue;
        }
        return std::nullopt;
    }

    int from;
    int to;
    HeldBytes held;
    uint64_t read = 0;
    uint64_t written = 0;
    // In arrival order: when a piece may leave, and the count `read` had reached with it.
    std::deque<std::pair<Clock::time_point, uint64_t>> pieces;
    // `from` has shut its side; the shutdown goes on to `to` at endDue, after the last byte.
    bool ended = false;
    Clock::time_point endDue;
    bool shut = false;
    // `to` took less than was due: wait until it is writable.
    bool blocked = false;
};

struct Connection {
    Connection(int clientSide, int serverSide)
        : client(clientSide), server(serverSide), up(client, server), down(server, client) {}
    ~Connection() {
        close(client);
        close(server);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool finished() const { return failed || (up.shut && down.shut); }

    int client;
    int server;
    Direction up;
    Direction down;
    // A side reset or failed: both sides close, as a broken link would leave them.
    bool failed = false;
};

class Relay {
public:
    Relay(int listener, uint16_t target, Clock::duration oneWay)
        : _listener(listener), _target(target), _oneWay(oneWay) {}

    [[noreturn]] void run() {
        std::vector<pollfd> watched;
        std::vector<Connection*> order;
        while (true) {
            _passDue(Clock::now());
            _connections.remove_if([](const Connection& c) { return c.finished(); });
            watched.assign(1, pollfd{_listener, POLLIN, 0});
            order.clear();
            std::optional<Clock::time_point> wake;
            for (Connection& c : _connections) {
                watched.push_back(_watch(c.client, c.up, c.down));
                watched.push_back(_watch(c.server, c.down, c.up));
                order.push_back(&c);
                for (const Direction* d : {&c.up, &c.down}) {
                    const auto due = d->nextDue();
                    if (due && (!wake || *due < *wake)) {
                        wake = due;
                    }
                }
            }
            timespec timeout{};
            if (wake) {
                const auto wait = std::max(Clock::duration::zero(), *wake - Clock::now());
                const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
                timeout.tv_sec = seconds.count();
                timeout.tv_nsec = std::chrono::nanoseconds(wait - seconds).count();
            }
            if (ppoll(watched.data(), watched.size(), wake ? &timeout : nullptr, nullptr) < 0) {
                continue;
            }
            const auto now = Clock::now();
            if (watched[0].revents & POLLIN) {
                _accept();
            }
            for (size_t i = 0; i < order.size(); ++i) {
                _receive(*order[i], watched[1 + 2 * i].revents, order[i]->up, now);
                _receive(*order[i], watched[2 + 2 * i].revents, order[i]->down, now);
            }
        }
    }

private:
    // What `fd` is waited for: bytes to read for `reading`, room to write for `writing`.
    static pollfd _watch(int fd, const Direction& reading, const Direction& writing) {
        const short events =
            short((reading.wantsToRead() ? POLLIN : 0) | (writing.blocked ? POLLOUT : 0));
        // poll ignores a negative descriptor: a side that is waited for nothing cannot wake
        // the loop again and again with its hangup.
        return pollfd{events ? fd : -1, events, 0};
    }

    void _accept() {
        while (true) {
            const int client = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                return;
            }
            const int server = testing_support::connectTo(_target);
            if (server < 0) {
                close(client);
                continue;
            }
            prepareSocket(client);
            prepareSocket(server);
            _connections.emplace_back(client, server);
        }
    }

    void _receive(Connection& c, short revents, Direction& d, Clock::time_point now) {
        if (revents & POLLERR) {
            c.failed = true;
            return;
        }
        if (!(revents & (POLLIN | POLLHUP)) || !d.wantsToRead()) {
            return;
        }
        const ssize_t n = d.held.takeFrom(d.from, kCapacity - size_t(d.read - d.written));
        if (n > 0) {
            d.read += uint64_t(n);
            const Clock::time_point due = now + _oneWay;
            if (!d.pieces.empty() && due - d.pieces.back().first < kSameMoment) {
                d.pieces.back().second = d.read;
            } else {
                d.pieces.emplace_back(due, d.read);
            }
        } else if (n == 0) {
            d.ended = true;
            d.endDue = now + _oneWay;
        } else if (errno != EAGAIN && errno != EINTR) {
            c.failed = true;
        }
    }

    void _passDue(Clock::time_point now) {
        for (Connection& c : _connections) {
            for (Direction* d : {&c.up, &c.down}) {
                if (!c.failed && !_pass(*d, now)) {
                    c.failed = true;
                }
            }
        }
    }

    // Writes what is due; false when `to` failed.
    static bool _pass(Direction& d, Clock::time_point now) {
        uint64_t dueEnd = d.written;
        for (const auto& [due, end] : d.pieces) {
            if (due > now) {
                break;
            }
            dueEnd = end;
        }
        d.blocked = false;
        while (d.written < dueEnd) {
            const ssize_t n = d.held.giveTo(d.to, size_t(dueEnd - d.written));
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                d.blocked = true;
                break;
            }
            if (n <= 0) {
                return false;
            }
            d.written += uint64_t(n);
        }
        while (!d.pieces.empty() && d.pieces.front().second <= d.written) {
            d.pieces.pop_front();
        }
        if (d.ended && !d.shut && d.written == d.read && now >= d.endDue) {
            shutdown(d.to, SHUT_WR);
            d.shut = true;
        }
        return true;
    }

    const int _listener;
    const uint16_t _target;
    const Clock::duration _oneWay;
    std::list<Connection> _connections;
};

}  // namespace

DelayRelay::DelayRelay(uint16_t targetPort, int roundTripMs, const std::optional<cpu_set_t>& cores)
    : _roundTripMs(roundTripMs) {
    const int listener = testing_support::listenOn(0, _port);
    if (listener < 0) {
        throw std::runtime_error("the relay cannot listen on 127.0.0.1");
    }
    const pid_t parent = getpid();
    _process = fork();
    if (_process < 0) {
        close(listener);
        throw std::runtime_error("the relay's process cannot start");
    }
    if (_process == 0) {
        // Ends with the benchmark, however the benchmark ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(0);
        }
        // A side that went away is a failed write, not the end of the relay: splice, unlike
        // send, cannot be told to keep the signal to itself.
        signal(SIGPIPE, SIG_IGN);
        fcntl(listener, F_SETFL, fcntl(listener, F_GETFL) | O_NONBLOCK);
        Relay(listener, targetPort, std::chrono::microseconds(int64_t(roundTripMs) * 500)).run();
    }
    close(listener);
    // No connection reaches the relay before the constructor returns: every byte it passes on,
    // it passes on those cores.
    if (cores && sched_setaffinity(_process, sizeof *cores, &*cores) != 0) {
        kill(_process, SIGKILL);
        waitpid(_process, nullptr, 0);
        throw std::runtime_error("the relay cannot run on the cores given");
    }
}

DelayRelay::~DelayRelay() {
    kill(_process, SIGTERM);
    waitpid(_process, nullptr, 0);
}

}  // namespace bench

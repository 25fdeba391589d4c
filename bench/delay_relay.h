#pragma once
// A long link between a benchmark's clients and the loopback sshd: a TCP relay on 127.0.0.1
// that holds every byte half a round trip in each direction (the end of a stream too), then
// passes it on as fast as the other side takes it. It limits no bandwidth: it reads whatever
// arrives, and what it holds is bounded only by kHeldBytes per direction, many times the
// window of any SSH client measured here, so what bounds a transfer through it is what the
// client keeps in flight. It runs in a process of its own, so that its buffers never count in
// the benchmark's resident memory, and on cores of its own when it is given them: passing a
// byte on costs it about what a hop of the loopback costs, which no core of the client or of
// the server has to spare at the loopback's rates.

#include <sched.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace bench {

class DelayRelay {
public:
    // What one direction of a connection may hold; when it is full the relay stops reading
    // that side until it has passed bytes on.
    static constexpr size_t kHeldBytes = size_t(32) << 20;

    // Relays every connection made to port() to 127.0.0.1:`targetPort`, on `cores` when they
    // are given (else on the cores of the caller); throws when it cannot listen or start its
    // process.
    DelayRelay(uint16_t targetPort, int roundTripMs, const std::optional<cpu_set_t>& cores);
    // Stops the process, and every connection through it with it.
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    uint16_t port() const { return _port; }
    int roundTripMs() const { return _roundTripMs; }

private:
    uint16_t _port = 0;
    int _roundTripMs = 0;
    pid_t _process = -1;
};

}  // namespace bench

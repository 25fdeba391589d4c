#pragma once
// TCP peers of this machine for the port-forward tests and benchmarks, each in threads of
// its own so that they never wait on the event loop that runs the forwards: an echo server,
// and a client that sends a stream of seeded random bytes while it reads back what returns,
// hashing both as they pass. Blocking calls; 127.0.0.1 only.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A port of 127.0.0.1 that was free a moment ago.
uint16_t freePort();
// A connected socket to 127.0.0.1:`port`, or -1.
int connectTo(uint16_t port);
// A socket listening on 127.0.0.1:`port` (0: one the system picks) with the port it got in
// `bound`, or -1.
int listenOn(uint16_t port, uint16_t& bound);

class EchoServer {
public:
    // On `port` (0: one the system picks); throws when it cannot listen.
    explicit EchoServer(uint16_t port = 0);
    ~EchoServer();
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    uint16_t port() const { return _port; }
    int accepted() const { return _accepted; }
    // Connections whose client side has ended.
    int ended() const { return _ended; }

private:
    void _serve();

    int _listener = -1;
    uint16_t _port = 0;
    std::atomic<int> _accepted{0};
    std::atomic<int> _ended{0};
    std::atomic<bool> _stopping{false};
    std::thread _acceptor;
    std::vector<std::thread> _connections;
};

struct Echoed {
    bool connected = false;
    uint64_t sent = 0;
    uint64_t received = 0;
    std::string sentSha256;
    std::string receivedSha256;
    // The other side closed before all had come back.
    bool cutShort = false;
};

// Connects to 127.0.0.1:`port`, sends `size` random bytes from `seed` and reads until as
// many have come back, the other side closes, or a minute passes; blocks its thread.
Echoed echo(uint16_t port, uint64_t size, uint32_t seed);

// Connects and waits until the other side closes without sending anything (a refused
// forward); false when it could not connect or nothing closed within the limit.
bool closedByTheOtherSide(uint16_t port);

}  // namespace testing_support

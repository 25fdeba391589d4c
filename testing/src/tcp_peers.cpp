/*
 * Loopback TCP helpers: plain connect and listen calls, an echo server and a client that checks an
 * echo. The server has one acceptor thread that adds a thread per connection, and these threads
 * poll in steps of 100 ms so that they notice _stopping. The client sends seeded random bytes
 * while it reads what comes back and hashes both directions, so a test can compare two digests
 * instead of keeping the data.
 */
#include "testing/tcp_peers.h"

#include <openssl/evp.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <stdexcept>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;
// Bounds both a whole echo() run and the wait for a close, so a silent peer cannot hold a test
// forever.
constexpr auto kLimit = std::chrono::seconds(60);

// Port 0 asks the kernel to choose a port when the address is bound.
sockaddr_in loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

class Sha256 {
public:
    Sha256() : _context(EVP_MD_CTX_new()) { EVP_DigestInit_ex(_context, EVP_sha256(), nullptr); }
    ~Sha256() { EVP_MD_CTX_free(_context); }
    void add(const char* data, size_t size) { EVP_DigestUpdate(_context, data, size); }
    // Finishes the digest, so it is called once, after the last add().
    std::string hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(_context, digest, &length);
        static constexpr char kHex[] = "0123456789abcdef";
        std::string text;
        for (unsigned int i = 0; i < length; ++i) {
            // The high half of the byte comes first: 0xAF gives "a", then "f".
            text += kHex[digest[i] >> 4];
            text += kHex[digest[i] & 15];
        }
        return text;
    }

private:
    EVP_MD_CTX* _context;
};

}  // namespace

// The caller owns the returned descriptor; -1 means that nobody accepted the connection.
int connectTo(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int listenOn(uint16_t port, uint16_t& bound) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    // Lets a port be bound again while old connections on it are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = loopback(port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 64) != 0) {
        close(fd);
        return -1;
    }
    // With port 0 the real number is known only after bind, so it is read back from the socket.
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    bound = ntohs(address.sin_port);
    return fd;
}

uint16_t freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // Closing releases the port for the caller to bind; nothing reserves it after this.
    close(fd);
    return ntohs(address.sin_port);
}

EchoServer::EchoServer(uint16_t port) {
    _listener = listenOn(port, _port);
    if (_listener < 0) {
        throw std::runtime_error("the echo server cannot listen");
    }
    // Started last: the thread uses _listener, and a throw above must not leave a running thread
    // behind.
    _acceptor = std::thread([this] { _serve(); });
}

EchoServer::~EchoServer() {
    // The order matters. The flag is set before shutdown wakes the acceptor, and the acceptor is
    // joined before _connections is walked, because it is the thread that appends to it. The
    // listener is closed only when no thread polls it any more.
    _stopping = true;
    shutdown(_listener, SHUT_RDWR);
    _acceptor.join();
    close(_listener);
    for (std::thread& connection : _connections) {
        connection.join();
    }
}

void EchoServer::_serve() {
    while (!_stopping) {
        pollfd waiting{_listener, POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0) {
            continue;
        }
        const int fd = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        ++_accepted;
        _connections.emplace_back([this, fd] {
            char buffer[64 * 1024];
            while (!_stopping) {
                pollfd readable{fd, POLLIN, 0};
                if (poll(&readable, 1, 100) <= 0) {
                    continue;
                }
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                // A write may take only part of the data: with 1000 bytes read and 600 written,
                // the next turn writes 400 from offset 600.
                for (ssize_t done = 0; done < n;) {
                    const ssize_t written = write(fd, buffer + done, size_t(n - done));
                    if (written <= 0) {
                        break;
                    }
                    done += written;
                }
            }
            // Counted before the close, so the connection is already in the count when the other
            // side sees it end.
            ++_ended;
            close(fd);
        });
    }
}

Echoed echo(uint16_t port, uint64_t size, uint32_t seed) {
    Echoed result;
    const int fd = connectTo(port);
    if (fd < 0) {
        return result;
    }
    result.connected = true;
    // The same seed gives the same bytes, which makes a failing run repeatable.
    std::mt19937 random(seed);
    Sha256 sentHash;
    Sha256 receivedHash;
    std::string pending;
    size_t pendingAt = 0;
    char buffer[64 * 1024];
    const auto deadline = Clock::now() + kLimit;
    while (result.received < size && Clock::now() < deadline) {
        if (pendingAt == pending.size() && result.sent < size) {
            // Refilled only when the last block is fully sent. A size of 100000 goes out as blocks
            // of 65536 and 34464 bytes.
            pending.resize(size_t(std::min<uint64_t>(sizeof buffer, size - result.sent)));
            for (char& byte : pending) {
                byte = char(random());
            }
            pendingAt = 0;
        }
        // POLLOUT is asked for only while bytes are pending; an idle socket is nearly always
        // writable, and poll would return at once in a busy loop.
        pollfd both{fd, short(POLLIN | (pendingAt < pending.size() ? POLLOUT : 0)), 0};
        if (poll(&both, 1, 100) <= 0) {
            continue;
        }
        if (both.revents & POLLOUT) {
            // A send that blocked would stop the reading too, and both sides could then wait on
            // full buffers. MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
            const ssize_t n = send(fd, pending.data() + pendingAt, pending.size() - pendingAt,
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sentHash.add(pending.data() + pendingAt, size_t(n));
                pendingAt += size_t(n);
                result.sent += uint64_t(n);
            }
        }
        if (both.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            // The loop runs only while bytes are still missing, so an end of stream here always
            // means a short echo. EAGAIN just means nothing to read yet.
            if (n == 0 || (n < 0 && errno != EAGAIN)) {
                result.cutShort = true;
                break;
            }
            if (n > 0) {
                receivedHash.add(buffer, size_t(n));
                result.received += uint64_t(n);
            }
        }
    }
    close(fd);
    result.sentSha256 = sentHash.hex();
    result.receivedSha256 = receivedHash.hex();
    return result;
}

bool closedByTheOtherSide(uint16_t port) {
    const int fd = connectTo(port);
    if (fd < 0) {
        return false;
    }
    pollfd readable{fd, POLLIN, 0};
    bool closed = false;
    if (poll(&readable, 1, int(std::chrono::milliseconds(kLimit).count())) > 0) {
        char byte = 0;
        // An orderly close reads as 0 and a reset as -1; both count as closed, while a data byte
        // or a timeout gives false.
        closed = recv(fd, &byte, 1, 0) <= 0;
    }
    close(fd);
    return closed;
}

}  // namespace testing_support

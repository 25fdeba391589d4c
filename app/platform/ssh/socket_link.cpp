#include "platform/ssh/socket_link.h"

#include "platform/ssh/channel_read.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// Bytes of one direction held here, beyond which the side they come from is not read.
constexpr qint64 kHeldLimit = 1 << 20;
constexpr int kLinkReadSize = 256 * 1024;
constexpr int kSocketReadSize = 64 * 1024;
// The channel's output gathered for one send while more of it is arriving: a send a packet
// would wake the reader for each.
constexpr qint64 kSendBatch = 256 * 1024;

}  // namespace

SocketLink::Next SocketLink::settle(ssize_t result) {
    if (result > 0) {
        return Next::Go;
    }
    if (result < 0 && errno == EINTR) {
        return Next::Again;
    }
    if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return Next::Wait;
    }
    close();
    return Next::End;
}

SocketLink::SocketLink(int descriptor) : _descriptor(descriptor) {}

SocketLink::~SocketLink() {
    close();
}

bool SocketLink::takeOutput(ssh_channel channel, ChannelWindow& window,
                            const ssh_counter_struct& socket) {
    bool did = false;
    while (!ended() && _toSocket.size() - _sentUpTo < kHeldLimit) {
        // What the socket took goes once it is at least what it left, so each byte moves
        // inside the buffer at most once.
        const qsizetype unsent = _toSocket.size() - _sentUpTo;
        if (_sentUpTo > 0 && _sentUpTo >= unsent) {
            _toSocket.remove(0, std::exchange(_sentUpTo, 0));
        }
        const uint64_t readBefore = socket.in_bytes;
        const int n = window.readOnto(channel, _toSocket, kLinkReadSize);
        if (n > 0) {
            did = true;
            if (_toSocket.size() - _sentUpTo >= kSendBatch) {
                break;
            }
        } else if (n < 0 || socket.in_bytes == readBefore) {
            // libssh reads the connection in small pieces: one that finished no packet leaves
            // the rest of it to read on, and a call that read nothing found the socket empty.
            break;
        }
    }
    // A forwarded TCP stream has no error stream; what a server sends there is dropped so
    // that it cannot fill the window.
    return dropErrorStream(channel) || did;
}

template <class More, class Call, class Moved>
bool SocketLink::repeat(const More& more, const Call& call, const Moved& moved) {
    bool did = false;
    while (!ended() && more()) {
        const ssize_t n = call();
        const Next next = settle(n);
        if (next == Next::Again) {
            continue;
        }
        did |= next != Next::Wait;
        if (next != Next::Go) {
            break;
        }
        moved(n);
    }
    return did;
}

bool SocketLink::send() {
    // A peer that is gone takes what it would have been sent with it.
    const bool did =
        repeat([this] { return !drained(); },
               [this] {
                   return ::send(_descriptor, _toSocket.constData() + _sentUpTo,
                                 size_t(_toSocket.size() - _sentUpTo), MSG_NOSIGNAL | MSG_DONTWAIT);
               },
               [this](ssize_t n) { _sentUpTo += n; });
    if (drained() && _sentUpTo > 0) {
        _toSocket.resize(0);
        _sentUpTo = 0;
    }
    return did;
}

bool SocketLink::receive(std::deque<QByteArray>& writes) {
    QByteArray chunk;
    return repeat([this] { return _forChannel < kHeldLimit; },
                  [this, &chunk] {
                      chunk = QByteArray(kSocketReadSize, Qt::Uninitialized);
                      return ::recv(_descriptor, chunk.data(), size_t(chunk.size()), MSG_DONTWAIT);
                  },
                  [this, &chunk, &writes](ssize_t n) {
                      // A short read of an interactive session keeps no 64 KiB buffer while
                      // it waits.
                      writes.push_back(n < kSocketReadSize / 2
                                           ? QByteArray(chunk.constData(), n)
                                           : (chunk.resize(n), std::move(chunk)));
                      queued(n);
                  });
}

void SocketLink::close() {
    if (_descriptor >= 0) {
        ::close(std::exchange(_descriptor, -1));
    }
    _toSocket.clear();
    _sentUpTo = 0;
}

std::optional<pollfd> SocketLink::wanted() const {
    if (ended()) {
        return std::nullopt;
    }
    short events = 0;
    if (_forChannel < kHeldLimit) {
        events |= POLLIN;
    }
    if (!drained()) {
        events |= POLLOUT;
    }
    if (events == 0) {
        return std::nullopt;
    }
    return pollfd{_descriptor, events, 0};
}

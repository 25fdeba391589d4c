#pragma once
// A loopback port that takes no connection: it listens with a backlog of 0 and its accept
// queue is filled by connections that nobody accepts, so the kernel drops every further
// SYN and a client's connect neither succeeds nor fails until it gives up by itself.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

class FullBacklogListener {
public:
    FullBacklogListener() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (_listener < 0 ||
            ::bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(_listener, 0) != 0 ||
            ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on a loopback port");
        }
        _port = ntohs(address.sin_port);
        // Connections complete until the queue is full; the first that stays pending shows it.
        for (int attempt = 0; attempt < 16 && !_full; ++attempt) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            _fillers.push_back(filler);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            pollfd wait{filler, POLLOUT, 0};
            _full = ::poll(&wait, 1, 300) == 0;
        }
        if (!_full) {
            throw std::runtime_error("the listener's accept queue does not fill");
        }
    }

    ~FullBacklogListener() {
        for (const int filler : _fillers) {
            ::close(filler);
        }
        ::close(_listener);
    }

    FullBacklogListener(const FullBacklogListener&) = delete;
    FullBacklogListener& operator=(const FullBacklogListener&) = delete;

    int port() const { return _port; }

private:
    int _listener = -1;
    int _port = 0;
    bool _full = false;
    std::vector<int> _fillers;
};

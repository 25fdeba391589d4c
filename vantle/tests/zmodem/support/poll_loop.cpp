/*
 * Runs posted work, a single timer and descriptor handlers on the calling thread. runUntil()
 * repeats turn() until its condition holds or the guard time has passed. Each turn runs the posted
 * work, then a due timer, then polls and calls the handlers of the descriptors that are ready.
 */
#include "poll_loop.h"

#include <poll.h>

#include <algorithm>
#include <utility>

namespace vantle::testing {

void PollLoop::start(Clock::duration delay, std::function<void()> handler) {
    _timer = Timer{now() + delay, std::move(handler)};
}

void PollLoop::unwatchRead(int fd) {
    if (const auto it = _watches.find(fd); it != _watches.end()) {
        // The map entry stays and only its handler goes, so turn() can still use its iterator
        // after a handler has unwatched itself.
        it->second.read = nullptr;
    }
}

void PollLoop::unwatchWrite(int fd) {
    if (const auto it = _watches.find(fd); it != _watches.end()) {
        it->second.write = nullptr;
    }
}

bool PollLoop::runUntil(const std::function<bool()>& done, std::chrono::seconds guard) {
    const auto giveUp = Clock::now() + guard;
    while (!done()) {
        if (Clock::now() > giveUp) {
            return false;
        }
        turn(std::chrono::milliseconds(100));
    }
    return true;
}

void PollLoop::turn(std::chrono::milliseconds longest) {
    // The list is taken out first, so work posted by this work waits for the next turn.
    for (auto posted = std::exchange(_posted, {}); auto& work : posted) {
        work();
    }
    if (_timer && now() >= _timer->due) {
        auto handler = std::move(_timer->handler);
        _timer.reset();
        handler();
    }
    if (!_posted.empty()) {
        longest = std::chrono::milliseconds(0);
    } else if (_timer) {
        // Rounded up, since 0.4 ms cut down to 0 would make the loop spin until the timer is due.
        // With 250 ms to go and a limit of 100, poll waits 100.
        const auto untilDue = std::chrono::ceil<std::chrono::milliseconds>(_timer->due - now());
        longest = std::clamp(untilDue, std::chrono::milliseconds(0), longest);
    }
    std::vector<pollfd> fds;
    for (const auto& [fd, watch] : _watches) {
        const short events = (watch.read ? POLLIN : 0) | (watch.write ? POLLOUT : 0);
        if (events != 0) {
            fds.push_back({fd, events, 0});
        }
    }
    if (::poll(fds.data(), fds.size(), static_cast<int>(longest.count())) <= 0) {
        return;
    }
    for (const auto& ready : fds) {
        // A handler may unwatch or replace another: look each up again.
        const auto it = _watches.find(ready.fd);
        if (it == _watches.end()) {
            continue;
        }
        if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) && it->second.read) {
            // Called through a copy, because the handler may clear or replace its own entry while
            // it runs.
            auto handler = it->second.read;
            handler();
        }
        if ((ready.revents & (POLLOUT | POLLERR)) && it->second.write) {
            auto handler = it->second.write;
            handler();
        }
    }
}

}  // namespace vantle::testing

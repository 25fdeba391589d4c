#pragma once
// A small event loop over poll(2) for tests against real processes: file descriptors, posted
// work and the one timer of a TimerService. Its clock can be moved ahead, so that a test
// reaches a timeout without waiting for it.

#include "vantle/zmodem/timer_service.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vantle::testing {

class PollLoop final : public TimerService {
public:
    Clock::time_point now() const override { return Clock::now() + _ahead; }
    void start(Clock::duration delay, std::function<void()> handler) override;
    void stop() override { _timer.reset(); }

    // From now on the clock reads `time` later than it did.
    void moveClockAhead(Clock::duration time) { _ahead += time; }
    void post(std::function<void()> work) { _posted.push_back(std::move(work)); }
    void watchRead(int fd, std::function<void()> handler) {
        _watches[fd].read = std::move(handler);
    }
    void watchWrite(int fd, std::function<void()> handler) {
        _watches[fd].write = std::move(handler);
    }
    void unwatchRead(int fd);
    void unwatchWrite(int fd);

    // Runs until `done` answers true; false when `guard` of real time passed first.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::seconds guard = std::chrono::seconds(20));

private:
    struct Timer {
        Clock::time_point due;
        std::function<void()> handler;
    };
    struct Watch {
        std::function<void()> read;
        std::function<void()> write;
    };

    void turn(std::chrono::milliseconds longest);

    Clock::duration _ahead{};
    std::optional<Timer> _timer;
    std::vector<std::function<void()>> _posted;
    std::map<int, Watch> _watches;
};

}  // namespace vantle::testing

#pragma once
// Time for code that must not own a clock or a thread: the application adapts it to its event
// loop (a steady clock and a single-shot QTimer), tests drive it by hand.

#include <chrono>
#include <functional>

namespace vantle {

class TimerService {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~TimerService() = default;
    virtual Clock::time_point now() const = 0;
    // Calls `handler` once, `delay` from now, from the event loop and never from within this
    // call; replaces a call still pending.
    virtual void start(Clock::duration delay, std::function<void()> handler) = 0;
    virtual void stop() = 0;
};

}  // namespace vantle

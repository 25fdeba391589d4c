#pragma once
// Where the gestures' timers come from: the press deadline, the long press and the
// double-tap window. The system clock runs them on the event loop's own timers; a clock
// of its own lets a caller step time, so that what happens when depends on the steps and
// not on how busy the machine is.

#include <functional>
#include <memory>

namespace vantle {

// A single-shot countdown that calls its callback once it has run out.
class GestureTimer {
public:
    virtual ~GestureTimer() = default;

    // Starts the countdown afresh, also while it runs.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class GestureClock {
public:
    virtual ~GestureClock() = default;

    // A stopped timer that runs out intervalMs after each start.
    virtual std::unique_ptr<GestureTimer> timer(int intervalMs,
                                                std::function<void()> onTimeout) = 0;

    // Timers on QTimer, in the thread that starts them.
    static GestureClock& system();
};

}  // namespace vantle

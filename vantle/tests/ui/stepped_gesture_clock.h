#pragma once
// A gesture clock that moves only when the test steps it, so that a gesture's timing is
// the same on an idle machine and on a loaded one.

#include "vantle/ui/gesture_clock.h"

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace vantle::view_test {

class SteppedGestureClock : public GestureClock {
public:
    std::unique_ptr<GestureTimer> timer(int intervalMs, std::function<void()> onTimeout) override {
        return std::make_unique<Timer>(*this, intervalMs, std::move(onTimeout));
    }

    // Moves time on by `ms`: every timer that runs out meanwhile fires, earliest first
    // (those due at the same time in the order they were started), with the time at its
    // own deadline, so that a timer started from another's callback counts from there.
    void advance(int ms) {
        const long long until = _now + ms;
        while (Timer* due = nextDue(until)) {
            _now = *due->deadline;
            due->deadline.reset();
            due->onTimeout();
        }
        _now = until;
    }

private:
    struct Timer : GestureTimer {
        Timer(SteppedGestureClock& clock, int intervalMs, std::function<void()> onTimeout)
            : clock(clock), intervalMs(intervalMs), onTimeout(std::move(onTimeout)) {
            clock._timers.push_back(this);
        }
        ~Timer() override { std::erase(clock._timers, this); }

        void start() override {
            deadline = clock._now + intervalMs;
            startOrder = ++clock._starts;
        }
        void stop() override { deadline.reset(); }
        bool isActive() const override { return deadline.has_value(); }

        SteppedGestureClock& clock;
        const int intervalMs;
        const std::function<void()> onTimeout;
        std::optional<long long> deadline;
        long long startOrder = 0;
    };

    Timer* nextDue(long long until) const {
        Timer* next = nullptr;
        for (Timer* timer : _timers) {
            if (timer->deadline && *timer->deadline <= until &&
                (!next || std::tie(*timer->deadline, timer->startOrder) <
                              std::tie(*next->deadline, next->startOrder))) {
                next = timer;
            }
        }
        return next;
    }

    long long _now = 0;
    long long _starts = 0;
    std::vector<Timer*> _timers;
};

}  // namespace vantle::view_test

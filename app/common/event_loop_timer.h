#pragma once
// The timer of the Qt event loop: the steady clock and a QTimer (see timer_source.h).

#include "common/timer_source.h"

#include <QTimer>

class EventLoopTimer final : public Timer {
public:
    EventLoopTimer();

    Clock::time_point now() const override { return Clock::now(); }
    void start(Clock::duration delay, std::function<void()> handler) override;
    void startPeriodic(Clock::duration interval, std::function<void()> handler) override;
    void stop() override;
    bool isActive() const override { return _timer.isActive(); }

private:
    void _fire();

    QTimer _timer;
    std::function<void()> _handler;
};

// The default TimerSource: every timer is an EventLoopTimer.
class EventLoopTimerSource final : public TimerSource {
public:
    Clock::time_point now() const override { return Clock::now(); }
    std::unique_ptr<Timer> createTimer() override { return std::make_unique<EventLoopTimer>(); }
};

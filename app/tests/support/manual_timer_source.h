#pragma once
// A test clock for TimerSource: it stands still until the test steps it, and a step fires
// every timer that falls due within it, in the order of their due times (timers due at the
// same time in the order they were started), each with the clock moved to its due time.
// A handler that starts a timer due within the same step sees it fire in that step too.
//
//   auto clock = std::make_shared<ManualTimerSource>();
//   TimerSource::install(clock);   // and TimerSource::install(nullptr) when done
//   clock->advance(400ms);

#include "common/timer_source.h"

#include <cstdint>
#include <memory>

class ManualTimerSource final : public TimerSource {
public:
    ManualTimerSource();
    ~ManualTimerSource() override;

    Clock::time_point now() const override;
    std::unique_ptr<Timer> createTimer() override;

    // Moves the clock forward by `step`, firing what falls due on the way.
    void advance(Clock::duration step);
    // How many timers have a call pending.
    int pendingCount() const;

    struct Schedule;

private:
    const std::shared_ptr<Schedule> _schedule;
};

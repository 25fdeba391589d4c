#pragma once
// The time limit of the last sync before closing. It counts only while the sync works on the
// network: a dialog that waits for the user pauses it, so a slow answer is never cut off and
// the limit still ends a service that takes the connection and never answers. Runs on
// TimerSource, so a test steps it.

#include "common/timer_source.h"

#include <functional>
#include <memory>

class SyncBound {
public:
    using Clock = TimerSource::Clock;

    // Counts from now; `onPassed` runs once when `limit` has been used up.
    SyncBound(Clock::duration limit, std::function<void()> onPassed);

    // Stops the count and keeps what is left of the limit; resume goes on from there.
    void pause();
    void resume();
    // The limit was used up: what is left of the sync is abandoned, and asks nobody.
    bool passed() const { return _passed; }

private:
    std::unique_ptr<Timer> _timer;
    Clock::duration _left;
    Clock::time_point _since;
    std::function<void()> _onPassed;
    bool _paused = true;
    bool _passed = false;
};

/*
 * Keeps the unused time in _left and runs a timer for it: pausing a 20 s limit after 5 s leaves 15
 * s, which the next resume starts with.
 */
#include "core/backup/sync_bound.h"

#include <algorithm>

SyncBound::SyncBound(Clock::duration limit, std::function<void()> onPassed)
    : _timer(TimerSource::current().createTimer()), _left(limit), _onPassed(std::move(onPassed)) {
    // _paused starts out true, which is what lets this first resume begin the count.
    resume();
}

void SyncBound::pause() {
    if (_paused || _passed) {
        return;
    }
    _paused = true;
    _timer->stop();
    // A timer that is due but has not fired yet would give a negative rest; zero makes it fire
    // right after resume.
    _left = std::max(Clock::duration::zero(), _left - (_timer->now() - _since));
}

void SyncBound::resume() {
    if (!_paused || _passed) {
        return;
    }
    _paused = false;
    _since = _timer->now();
    _timer->start(_left, [this] {
        _passed = true;
        _onPassed();
    });
}

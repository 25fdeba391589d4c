/*
 * Timers and their source share one Schedule, which holds the current time, a start counter and
 * the list of living timers. Starting a timer only records its due time and handler; handlers run
 * inside advance(), on the caller's thread. It picks the earliest due timer, moves the time there
 * and fires it, until nothing more falls due within the step.
 */
#include "manual_timer_source.h"

#include <algorithm>
#include <optional>
#include <vector>

class ManualTimer;

struct ManualTimerSource::Schedule {
    Clock::time_point now{};
    uint64_t nextSequence = 0;
    // Not owned: each timer adds itself when constructed and removes itself when destroyed.
    std::vector<ManualTimer*> timers;
};

class ManualTimer final : public Timer {
public:
    explicit ManualTimer(std::shared_ptr<ManualTimerSource::Schedule> schedule)
        : _schedule(std::move(schedule)) {
        _schedule->timers.push_back(this);
    }
    ~ManualTimer() override { std::erase(_schedule->timers, this); }

    Clock::time_point now() const override { return _schedule->now; }
    void start(Clock::duration delay, std::function<void()> handler) override {
        _arm(delay, std::nullopt, std::move(handler));
    }
    // An interval of 0 is first due at once, then every millisecond: advance(3ms) runs it at 0, 1,
    // 2 and 3 ms.
    void startPeriodic(Clock::duration interval, std::function<void()> handler) override {
        // A step must end: a periodic timer moves the clock on by at least a millisecond.
        _arm(interval, std::max<Clock::duration>(interval, std::chrono::milliseconds(1)),
             std::move(handler));
    }
    void stop() override {
        _active = false;
        _handler = nullptr;
    }
    bool isActive() const override { return _active; }

    Clock::time_point due() const { return _due; }
    uint64_t sequence() const { return _sequence; }

    // Runs the call that is due; a periodic timer is due again one interval later.
    void fire() {
        if (!_interval) {
            _active = false;
            // Moved out before the call, so that the handler can start this timer again and the
            // new handler stays.
            auto handler = std::move(_handler);
            _handler = nullptr;
            handler();
        } else {
            // Armed again before the call, so a stop() or start() made by the handler has the last
            // word.
            _due += *_interval;
            _sequence = _schedule->nextSequence++;
            // The copy keeps the function alive while it runs, even if it stops the timer, which
            // clears the member.
            const auto handler = _handler;
            handler();
        }
    }

private:
    void _arm(Clock::duration delay, std::optional<Clock::duration> interval,
              std::function<void()> handler) {
        _handler = std::move(handler);
        _interval = interval;
        // A negative delay counts as zero, so firing never sets the clock back.
        _due = _schedule->now + std::max(delay, Clock::duration::zero());
        _sequence = _schedule->nextSequence++;
        _active = true;
    }

    const std::shared_ptr<ManualTimerSource::Schedule> _schedule;
    std::function<void()> _handler;
    std::optional<Clock::duration> _interval;  // set for a periodic timer
    Clock::time_point _due{};
    uint64_t _sequence = 0;
    bool _active = false;
};

ManualTimerSource::ManualTimerSource() : _schedule(std::make_shared<Schedule>()) {}

ManualTimerSource::~ManualTimerSource() = default;

TimerSource::Clock::time_point ManualTimerSource::now() const {
    return _schedule->now;
}

std::unique_ptr<Timer> ManualTimerSource::createTimer() {
    return std::make_unique<ManualTimer>(_schedule);
}

void ManualTimerSource::advance(Clock::duration step) {
    const Clock::time_point end = _schedule->now + step;
    // Searches afresh after every call, because a handler may start, stop, create or destroy
    // timers.
    while (true) {
        ManualTimer* next = nullptr;
        for (ManualTimer* timer : _schedule->timers) {
            if (timer->isActive() && timer->due() <= end &&
                (next == nullptr || timer->due() < next->due() ||
                 (timer->due() == next->due() && timer->sequence() < next->sequence()))) {
                next = timer;
            }
        }
        if (next == nullptr) {
            break;
        }
        _schedule->now = next->due();
        next->fire();
    }
    _schedule->now = end;
}

int ManualTimerSource::pendingCount() const {
    return int(std::count_if(_schedule->timers.begin(), _schedule->timers.end(),
                             [](const ManualTimer* timer) { return timer->isActive(); }));
}

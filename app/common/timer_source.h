#pragma once
// Where logic gets its timers, so that what waits (a bound on a close, a ping limit, a retry,
// a countdown) can be stepped by a test instead of waiting for wall time.
//
//   std::unique_ptr<Timer> timer = TimerSource::current().createTimer();  // caller owns it
//   timer->start(20s, handler);          // once, 20 s from now; replaces a pending call
//   timer->startPeriodic(1s, handler);   // every second until stopped; replaces a pending call
//   timer->stop();                       // nothing pending any more
//   timer->isActive();                   // a call is pending
//   timer->now();  TimerSource::current().now();    // the source's steady clock
//   TimerSource::singleShot(400ms, context, handler);  // not kept: dropped with `context`
//   TimerSource::install(source);        // tests; null puts back the event loop's
//
// Guarantees: a handler runs from the event loop (or from the test clock's step), never
// from within start(); destroying a timer cancels it; a handler may start, stop or destroy
// its own timer. Timers of one source that fall due at the same time fire in the order
// they were started. The default source is the Qt event loop's (EventLoopTimer, a QTimer
// with millisecond resolution, so a delay is rounded up to whole milliseconds). Not
// thread-safe: create and use timers on the UI thread only. Tests use ManualTimerSource
// (app/tests/support/manual_timer_source.h), whose clock moves only when the test says.

#include "vantle/zmodem/timer_service.h"

#include <chrono>
#include <functional>
#include <memory>

class QObject;

// One timer; also the timer service of the ZMODEM multiplexer (start, stop, now).
class Timer : public vantle::TimerService {
public:
    virtual void startPeriodic(Clock::duration interval, std::function<void()> handler) = 0;
    virtual bool isActive() const = 0;
};

class TimerSource {
public:
    using Clock = Timer::Clock;

    virtual ~TimerSource() = default;

    virtual Clock::time_point now() const = 0;
    virtual std::unique_ptr<Timer> createTimer() = 0;

    // The source installed last, or the event loop's when none is.
    static TimerSource& current();
    static void install(std::shared_ptr<TimerSource> source);

    // Calls `handler` once after `delay` from a timer of the current source that lives as
    // long as `context` (not null): when `context` is destroyed first, nothing is called.
    static void singleShot(Clock::duration delay, QObject* context, std::function<void()> handler);
};

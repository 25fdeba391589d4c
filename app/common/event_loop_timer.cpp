#include "common/event_loop_timer.h"

#include <QObject>

EventLoopTimer::EventLoopTimer() {
    QObject::connect(&_timer, &QTimer::timeout, [this] { _fire(); });
}

void EventLoopTimer::_fire() {
    if (_timer.isSingleShot()) {
        // The handler may start the timer again, or destroy it.
        auto handler = std::move(_handler);
        _handler = nullptr;
        if (handler) {
            handler();
        }
    } else if (_handler) {
        // A copy: the handler may stop or destroy its own timer.
        const auto handler = _handler;
        handler();
    }
}

void EventLoopTimer::start(Clock::duration delay, std::function<void()> handler) {
    _handler = std::move(handler);
    _timer.setSingleShot(true);
    _timer.start(std::chrono::ceil<std::chrono::milliseconds>(delay));
}

void EventLoopTimer::startPeriodic(Clock::duration interval, std::function<void()> handler) {
    _handler = std::move(handler);
    _timer.setSingleShot(false);
    _timer.start(std::chrono::ceil<std::chrono::milliseconds>(interval));
}

void EventLoopTimer::stop() {
    _timer.stop();
    _handler = nullptr;
}

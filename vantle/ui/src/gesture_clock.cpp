/*
 * Gesture timers backed by Qt: one shared clock hands out single-shot QTimers, each owned by its
 * caller, that fire from the event loop of the thread that made them.
 */
#include "vantle/ui/gesture_clock.h"

#include <QObject>
#include <QTimer>

#include <utility>

namespace vantle {
namespace {

class SystemGestureTimer : public GestureTimer {
public:
    SystemGestureTimer(int intervalMs, std::function<void()> onTimeout) {
        _timer.setSingleShot(true);
        _timer.setInterval(intervalMs);
        // The connection ends with _timer, so destroying this object also cancels a pending
        // callback.
        QObject::connect(&_timer, &QTimer::timeout, std::move(onTimeout));
    }

    // Starting a running timer begins its interval anew.
    void start() override { _timer.start(); }
    void stop() override { _timer.stop(); }
    bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
};

class SystemGestureClock : public GestureClock {
public:
    std::unique_ptr<GestureTimer> timer(int intervalMs, std::function<void()> onTimeout) override {
        return std::make_unique<SystemGestureTimer>(intervalMs, std::move(onTimeout));
    }
};

}  // namespace

GestureClock& GestureClock::system() {
    static SystemGestureClock clock;
    return clock;
}

}  // namespace vantle

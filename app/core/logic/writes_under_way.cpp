/*
 * Counts the live guards and lets closing wait for them by polling.
 */
#include "core/logic/writes_under_way.h"

#include <QCoroTimer>
#include <QElapsedTimer>

namespace {

int underWay = 0;

}  // namespace

WritesUnderWay::Guard::Guard() {
    ++underWay;
}

WritesUnderWay::Guard::~Guard() {
    --underWay;
}

int WritesUnderWay::count() {
    return underWay;
}

QCoro::Task<> WritesUnderWay::drained(std::chrono::milliseconds bound) {
    using namespace std::chrono_literals;
    QElapsedTimer clock;
    clock.start();
    while (underWay > 0 && clock.elapsed() < bound.count()) {
        // Suspends instead of blocking, so the event loop can finish the pending writes between
        // checks.
        co_await QCoro::sleepFor(10ms);
    }
}

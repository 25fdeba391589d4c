#pragma once
// Running the event loop in tests: until a condition holds (with a generous limit, so a
// slow machine only waits longer), or for a while.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

inline void spinFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class Predicate>
bool spinUntil(Predicate done, int limitMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        spinFor(10);
    }
    return done();
}

// Until `done`, for as long as `progress` keeps changing: a transfer on a busy machine only
// takes longer, and one that stands still for `stillMs` fails.
template <class Predicate, class Progress>
bool spinWhileMoving(Predicate done, Progress progress, int stillMs = 30000) {
    QElapsedTimer still;
    still.start();
    auto last = progress();
    while (!done()) {
        spinFor(10);
        const auto now = progress();
        if (now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() >= stillMs) {
            return done();
        }
    }
    return true;
}

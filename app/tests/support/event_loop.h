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

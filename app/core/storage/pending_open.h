#pragma once
// One open of a box in progress, which later opens of the same box wait for: awaiting
// `finished()` suspends until `finish`, and the waiters resume from the event loop, one by
// one.

#include <QTimer>

#include <coroutine>
#include <exception>
#include <utility>
#include <vector>

class PendingOpen {
public:
    // The awaiter refers to its open: an awaitable may be copied before it is awaited.
    struct Awaiter {
        PendingOpen* open;

        bool await_ready() const { return open->_done; }
        void await_suspend(std::coroutine_handle<> waiter) { open->_waiters.push_back(waiter); }
        void await_resume() const {}
    };

    Awaiter finished() { return Awaiter{this}; }

    void finish(std::exception_ptr failure) {
        _failure = failure;
        _done = true;
        for (std::coroutine_handle<> waiter : std::exchange(_waiters, {})) {
            QTimer::singleShot(0, [waiter] { waiter.resume(); });
        }
    }
    std::exception_ptr failure() const { return _failure; }

private:
    bool _done = false;
    std::exception_ptr _failure;
    std::vector<std::coroutine_handle<>> _waiters;
};

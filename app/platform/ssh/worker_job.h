#pragma once
// The worker thread's own coroutines. A WorkerJob starts at once and runs until its first
// wait; `co_await worker.until(ready)` parks it until `ready()` holds, which the worker's
// loop checks after every wake-up (libssh calls in non-blocking mode are retried that way:
// the condition makes the call and tells whether it still would block). Jobs report their
// outcome through reply senders and never throw; the worker destroys unfinished jobs when it
// stops, which runs their destructors (closing libssh channels) and fails their replies.

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

class WorkerJob {
public:
    struct promise_type {
        WorkerJob get_return_object() {
            return WorkerJob(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::exception_ptr error;
    };

    WorkerJob(WorkerJob&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    WorkerJob& operator=(WorkerJob&&) = delete;
    ~WorkerJob() {
        if (_handle) {
            _handle.destroy();
        }
    }

    bool done() const { return !_handle || _handle.done(); }
    std::exception_ptr error() const { return _handle ? _handle.promise().error : nullptr; }

private:
    explicit WorkerJob(std::coroutine_handle<promise_type> handle) : _handle(handle) {}

    std::coroutine_handle<promise_type> _handle;
};

using WorkerClock = std::chrono::steady_clock;

// What `co_await worker.until(...)` waits on; resumes with false when the deadline passed.
struct WorkerWait {
    std::function<bool()> ready;
    std::optional<WorkerClock::time_point> deadline;
    std::coroutine_handle<> handle;
    bool timedOut = false;
};

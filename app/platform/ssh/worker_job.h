#pragma once
// The worker thread's own coroutines. A WorkerJob starts at once and runs until its first
// wait; `co_await worker.until(ready)` parks it until `ready()` holds, which the worker's
// loop checks after every wake-up (libssh calls in non-blocking mode are retried that way:
// the condition makes the call and tells whether it still would block). The jobs the worker
// starts report their outcome through reply senders and never throw; the worker destroys
// unfinished jobs when it stops, which runs their destructors (closing libssh channels) and
// fails their replies. A job may run a step of its work as a WorkerJob of its own and
// `co_await` it: the job goes on once the step has ended, and what the step threw (a step
// fails by throwing) is thrown again in the job.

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
        // A step that ends hands the thread straight to the job awaiting it.
        auto final_suspend() noexcept {
            struct ResumeAwaiting {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(
                    std::coroutine_handle<promise_type> self) noexcept {
                    const std::coroutine_handle<> next = self.promise().awaiting;
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return ResumeAwaiting{};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::exception_ptr error;
        std::coroutine_handle<> awaiting;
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

    // `co_await step` in another job, on a step held in a named variable (g++ 12 may destroy
    // a temporary inside a co_await expression twice). A step destroyed while it waits (its
    // job destroyed as the worker stops) ends there, its destructors run.
    auto operator co_await() & noexcept {
        struct StepAwaiter {
            std::coroutine_handle<promise_type> step;
            bool await_ready() const noexcept { return !step || step.done(); }
            void await_suspend(std::coroutine_handle<> job) const noexcept {
                step.promise().awaiting = job;
            }
            void await_resume() const {
                if (step && step.promise().error) {
                    std::rethrow_exception(step.promise().error);
                }
            }
        };
        return StepAwaiter{_handle};
    }
    auto operator co_await() && = delete;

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

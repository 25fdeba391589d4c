#pragma once
// Runs a function on a Qt thread pool as a task to await on the event loop, as
// QtConcurrent::run does, in a form whose hand-overs ThreadSanitizer sees, so that it checks
// the function and its callers instead of reporting Qt's own bookkeeping. Qt is not
// instrumented, and both hand-overs pass through locks of its own that run on futexes the
// sanitizer does not see: a task that waits in the pool's queue is taken from it under the
// pool's lock, and the task's end reaches the awaiting side through Qt's future and event
// queue. So the task is marked released before it enters the pool and acquired as the pool
// starts it, and its result released once it is made and acquired before it is read. The
// result waits in a block of its own, not in Qt's result store, which the pool's thread may
// free when it lets go of the task, ordered only by counts inside Qt. In the other trees the
// marks are nothing. The function's exception, if it throws, reaches the awaiting side.

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" {
void __tsan_acquire(void* address);
void __tsan_release(void* address);
}
#endif

namespace pool_task_detail {

inline void handOver([[maybe_unused]] void* key) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(key);
#endif
}

inline void takeOver([[maybe_unused]] void* key) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(key);
#endif
}

template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr failure;

    template <class Function>
    void take(Function& function) {
        try {
            value.emplace(function());
        } catch (...) {
            failure = std::current_exception();
        }
    }
    T result() {
        if (failure) {
            std::rethrow_exception(failure);
        }
        return std::move(*value);
    }
};

template <>
struct Outcome<void> {
    std::exception_ptr failure;

    template <class Function>
    void take(Function& function) {
        try {
            function();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    void result() const {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
};

template <class Body>
class PoolTask : public QRunnable {
public:
    explicit PoolTask(Body body) : _body(std::move(body)) { _promise.start(); }

    QFuture<void> future() { return _promise.future(); }

    void run() override {
        takeOver(this);
        _body();
        _promise.finish();
    }

private:
    Body _body;
    QPromise<void> _promise;
};

}  // namespace pool_task_detail

template <class Function>
QCoro::Task<std::invoke_result_t<Function&>> runInPool(QThreadPool& pool, Function function) {
    using Result = std::invoke_result_t<Function&>;
    const auto outcome = std::make_shared<pool_task_detail::Outcome<Result>>();
    auto body = [outcome, function = std::move(function)]() mutable {
        outcome->take(function);
        pool_task_detail::handOver(outcome.get());
    };
    auto* task = new pool_task_detail::PoolTask<decltype(body)>(std::move(body));
    const QFuture<void> done = task->future();
    pool_task_detail::handOver(task);
    // The pool deletes the task once it has run.
    pool.start(task);
    co_await done;
    pool_task_detail::takeOver(outcome.get());
    co_return outcome->result();
}

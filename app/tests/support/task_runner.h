#pragma once
// Runs a task to its end on the event loop and hands back its result or rethrows its error.
// QCoro::waitFor waits forever on a task that finished before it was awaited, which the
// eager tasks here often do, so tests use this instead.

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

template <class T>
T runTask(QCoro::Task<T> task) {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<Stored> result;
    // The closure lives until this function returns, which is after the coroutine ended.
    auto drive = [&](QCoro::Task<T> inner) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
            } else {
                result.emplace(co_await std::move(inner));
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    drive(std::move(task));
    if (!done) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

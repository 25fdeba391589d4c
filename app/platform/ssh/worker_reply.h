#pragma once
// One result travelling from a connection's worker thread to a coroutine on the UI thread.
// The worker holds the ReplySender, the UI awaits the ReplyAwaiter; the awaiting coroutine
// resumes on the UI thread. A sender dropped without an answer (the worker stopped, the
// connection ended) fails the awaiter with "the connection was closed", so no coroutine
// waits forever; for that, the UI side hands its sender on (moves it into the command) and
// keeps no copy.

#include "platform/ssh/ssh_error.h"
#include "platform/ssh/ui_thread.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

template <class T>
struct ReplyState {
    std::optional<T> value;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;
    bool done = false;

    // On the UI thread only.
    void settle() {
        done = true;
        if (auto waiting = std::exchange(waiter, {})) {
            waiting.resume();
        }
    }
};

template <class T>
class ReplyAwaiter {
public:
    explicit ReplyAwaiter(std::shared_ptr<ReplyState<T>> state) : _state(std::move(state)) {}

    bool await_ready() const noexcept { return _state->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { _state->waiter = waiter; }
    T await_resume() {
        if (_state->error) {
            std::rethrow_exception(_state->error);
        }
        return std::move(*_state->value);
    }

private:
    std::shared_ptr<ReplyState<T>> _state;
};

// Copies share one answer: the first resolve or reject counts, later ones are ignored.
template <class T>
class ReplySender {
public:
    explicit ReplySender(std::shared_ptr<ReplyState<T>> state)
        : _core(std::make_shared<Core>(std::move(state))) {}

    void resolve(T value) const { _core->resolve(std::move(value)); }
    void reject(std::exception_ptr error) const { _core->reject(std::move(error)); }
    void reject(const SshError& error) const { _core->reject(std::make_exception_ptr(error)); }

private:
    struct Core {
        explicit Core(std::shared_ptr<ReplyState<T>> target) : state(std::move(target)) {}
        ~Core() {
            if (!sent) {
                reject(std::make_exception_ptr(
                    SshError(SshError::Kind::Closed, QStringLiteral("The connection was closed"))));
            }
        }
        void resolve(T value) {
            if (std::exchange(sent, true)) {
                return;
            }
            postToUiThread([state = state, value = std::move(value)]() mutable {
                state->value = std::move(value);
                state->settle();
            });
        }
        void reject(std::exception_ptr error) {
            if (std::exchange(sent, true)) {
                return;
            }
            postToUiThread([state = state, error] {
                state->error = error;
                state->settle();
            });
        }

        std::shared_ptr<ReplyState<T>> state;
        bool sent = false;  // on the worker thread only
    };

    std::shared_ptr<Core> _core;
};

template <class T>
std::pair<ReplySender<T>, ReplyAwaiter<T>> makeReply() {
    auto state = std::make_shared<ReplyState<T>>();
    return {ReplySender<T>(state), ReplyAwaiter<T>(state)};
}

#pragma once
// Runs asynchronous operations one at a time, in the order they asked: an operation awaits
// its turn, keeps it across its own waits and hands it on when the turn goes out of scope.
// Without it, two operations on one thing finish in the order their waits happen to end,
// so an older write can land over a newer one. Event-loop thread only; an operation that
// finds the queue free goes on without suspending.

#include <coroutine>
#include <deque>
#include <utility>

class TurnQueue {
public:
    class Turn {
    public:
        explicit Turn(TurnQueue* queue) : _queue(queue) {}
        Turn(Turn&& other) noexcept : _queue(std::exchange(other._queue, nullptr)) {}
        Turn& operator=(Turn&&) = delete;
        ~Turn();

    private:
        TurnQueue* _queue;
    };

    struct Awaiter {
        TurnQueue& queue;
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> waiting);
        Turn await_resume() noexcept { return Turn(&queue); }
    };

    TurnQueue() = default;
    TurnQueue(const TurnQueue&) = delete;
    TurnQueue& operator=(const TurnQueue&) = delete;

    // co_await next() gives the turn once every operation that asked before has handed it on.
    Awaiter next() { return Awaiter{*this}; }

private:
    void _handOn();

    bool _taken = false;
    std::deque<std::coroutine_handle<>> _waiting;
};

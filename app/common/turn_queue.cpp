#include "common/turn_queue.h"

TurnQueue::Turn::~Turn() {
    if (_queue != nullptr) {
        _queue->_handOn();
    }
}

bool TurnQueue::Awaiter::await_ready() noexcept {
    if (queue._taken) {
        return false;
    }
    queue._taken = true;
    return true;
}

void TurnQueue::Awaiter::await_suspend(std::coroutine_handle<> waiting) {
    queue._waiting.push_back(waiting);
}

// The turn passes straight to the next waiter, so nobody who asked later can slip in.
void TurnQueue::_handOn() {
    if (_waiting.empty()) {
        _taken = false;
        return;
    }
    const std::coroutine_handle<> next = _waiting.front();
    _waiting.pop_front();
    next.resume();
}

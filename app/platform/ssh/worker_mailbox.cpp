/*
 * Passes commands through a queue under a mutex and wakes the worker through an eventfd counter; a
 * command is queued before the wake, so the woken worker can find it.
 */
#include "platform/ssh/worker_mailbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <utility>

WorkerMailbox::WorkerMailbox() : _wakeDescriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (_wakeDescriptor < 0) {
        throw std::runtime_error("cannot create the wake-up descriptor of an SSH worker");
    }
}

WorkerMailbox::~WorkerMailbox() {
    close(_wakeDescriptor);
}

void WorkerMailbox::send(WorkerCommand command) {
    // A command that no worker will run is destroyed outside the lock, where its replies
    // post their failure.
    WorkerCommand dropped;
    {
        std::lock_guard lock(_mutex);
        if (_finished) {
            dropped = std::move(command);
        } else {
            _commands.push_back(std::move(command));
        }
    }
    wake();
}

void WorkerMailbox::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(_wakeDescriptor, &one, sizeof one);
}

void WorkerMailbox::requestStop() {
    // Set before the wake, so that the worker it rouses already sees the request.
    _stopRequested = true;
    wake();
}

std::deque<WorkerCommand> WorkerMailbox::takeCommands() {
    std::lock_guard lock(_mutex);
    return std::exchange(_commands, {});
}

void WorkerMailbox::clearWake() {
    std::uint64_t count = 0;
    // One read takes the whole counter: after three wakes it gets 3 and leaves 0. At 0 the
    // non-blocking descriptor returns at once.
    [[maybe_unused]] const auto read = ::read(_wakeDescriptor, &count, sizeof count);
}

void WorkerMailbox::finish() {
    // Declared outside the locked block, so the leftover commands are destroyed after the mutex is
    // released.
    std::deque<WorkerCommand> left;
    {
        std::lock_guard lock(_mutex);
        _finished = true;
        left = std::exchange(_commands, {});
    }
    connected = false;
}

#pragma once
// What the UI thread and a connection's worker thread share: the commands for the worker
// (run on the worker thread in sending order), the descriptor that wakes it, the stop
// request and the connection state the UI may read at any time.

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

class SshWorker;
using WorkerCommand = std::function<void(SshWorker&)>;

class WorkerMailbox {
public:
    WorkerMailbox();
    ~WorkerMailbox();
    WorkerMailbox(const WorkerMailbox&) = delete;
    WorkerMailbox& operator=(const WorkerMailbox&) = delete;

    // From any thread. After the worker has finished, the command is dropped at once, which
    // fails the replies it carries.
    void send(WorkerCommand command);
    void wake();
    void requestStop();

    // Worker side.
    std::deque<WorkerCommand> takeCommands();
    bool stopRequested() const { return _stopRequested; }
    int wakeDescriptor() const { return _wakeDescriptor; }
    void clearWake();
    void finish();

    int nextId() { return ++_lastId; }
    std::atomic<bool> connected{false};

private:
    std::mutex _mutex;
    std::deque<WorkerCommand> _commands;
    bool _finished = false;
    std::atomic<bool> _stopRequested{false};
    std::atomic<int> _lastId{0};
    int _wakeDescriptor = -1;
};

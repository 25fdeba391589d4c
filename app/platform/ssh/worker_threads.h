#pragma once
// The threads of the connection workers: every one is joined, none is detached. A thread
// whose worker has ended is joined when the next worker starts; those still running when
// the process exits are asked to stop and joined then. So neither closing a connection
// nor destroying its client makes the UI thread wait for a worker. UI thread only.

#include <functional>
#include <memory>

class WorkerMailbox;

// The name every worker thread carries (at most 15 characters, the kernel's limit).
inline constexpr char kWorkerThreadName[] = "korvane-ssh";

// Runs `body` on a new thread; `mailbox` is the worker's, through which it is stopped.
void startWorkerThread(std::shared_ptr<WorkerMailbox> mailbox, std::function<void()> body);
// The workers whose body has not returned yet: connections still open or still closing.
int runningWorkerThreads();

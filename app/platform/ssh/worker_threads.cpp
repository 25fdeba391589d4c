#include "platform/ssh/worker_threads.h"

#include "platform/ssh/worker_mailbox.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct WorkerThread {
    std::shared_ptr<WorkerMailbox> mailbox;
    std::shared_ptr<std::atomic<bool>> ended;
    std::thread thread;
};

class WorkerThreads {
public:
    ~WorkerThreads() {
        for (WorkerThread& worker : _threads) {
            worker.mailbox->requestStop();
        }
        for (WorkerThread& worker : _threads) {
            worker.thread.join();
        }
    }

    void start(std::shared_ptr<WorkerMailbox> mailbox, std::function<void()> body) {
        std::erase_if(_threads, [](WorkerThread& worker) {
            if (!*worker.ended) {
                return false;
            }
            worker.thread.join();
            return true;
        });
        auto ended = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([body = std::move(body), ended] {
            body();
            *ended = true;
        });
        _threads.push_back({std::move(mailbox), std::move(ended), std::move(thread)});
    }

private:
    std::vector<WorkerThread> _threads;
};

WorkerThreads& workerThreads() {
    static WorkerThreads threads;
    return threads;
}

}  // namespace

void startWorkerThread(std::shared_ptr<WorkerMailbox> mailbox, std::function<void()> body) {
    workerThreads().start(std::move(mailbox), std::move(body));
}

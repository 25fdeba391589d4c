#include "platform/ssh/worker_threads.h"

#include "platform/ssh/worker_mailbox.h"

#include <openssl/crypto.h>
#include <pthread.h>

#include <algorithm>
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
    // OpenSSL frees its locks in a handler of its own at exit. Initialised first, its handler
    // runs after this destructor (exit handlers run in reverse order), so a worker still
    // closing its session while it is joined never meets a libcrypto already torn down.
    // The call must ask for something: with no option OpenSSL returns at once, registering
    // nothing, and its handler would come with the first worker's use, after this one.
    WorkerThreads() {
        OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    }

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
            // Named so that a thread list (top -H, gdb, /proc) tells the workers apart.
            pthread_setname_np(pthread_self(), kWorkerThreadName);
            body();
            *ended = true;
        });
        _threads.push_back({std::move(mailbox), std::move(ended), std::move(thread)});
    }

    int running() const {
        return int(std::count_if(_threads.begin(), _threads.end(),
                                 [](const WorkerThread& worker) { return !*worker.ended; }));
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

int runningWorkerThreads() {
    return workerThreads().running();
}

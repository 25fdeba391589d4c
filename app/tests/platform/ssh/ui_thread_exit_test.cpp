// Workers post to the UI thread until the very end of a process: a connection that was never
// closed still delivers its last replies while the application object is being destroyed.
// Each round here builds an application, lets a thread post as fast as it can, and destroys
// the application under it; a post that reaches Qt's event dispatcher after the destructor
// freed it shows as a use after free (AddressSanitizer) or a crash.
//
// The race is held open rather than waited for: the application runs on a dispatcher of the
// test's own, and a worker's wake-up of it that comes once the destruction has begun waits
// until the destructor has freed the dispatcher before it touches it. Posting code that can
// still wake the dispatcher then fails in every run, whatever the number of cores.
#include "platform/ssh/ui_thread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::atomic<bool> destructionBegun{false};
std::atomic<bool> dispatcherFreed{false};
std::thread::id uiThread;

// Runs posted events and nothing else: the test needs no timers and no sockets.
class GatedDispatcher : public QAbstractEventDispatcher {
public:
    // Told once the memory is gone, so that a wake-up released by it touches freed memory.
    static void operator delete(void* memory) {
        ::operator delete(memory);
        dispatcherFreed.store(true);
    }

    bool processEvents(QEventLoop::ProcessEventsFlags) override {
        QCoreApplication::sendPostedEvents();
        return true;
    }
    void registerSocketNotifier(QSocketNotifier*) override {}
    void unregisterSocketNotifier(QSocketNotifier*) override {}
    void registerTimer(int, qint64, Qt::TimerType, QObject*) override {}
    bool unregisterTimer(int) override { return false; }
    bool unregisterTimers(QObject*) override { return false; }
    QList<TimerInfo> registeredTimers(QObject*) const override { return {}; }
    int remainingTime(int) override { return -1; }
    void interrupt() override {}

    void wakeUp() override {
        if (std::this_thread::get_id() != uiThread && destructionBegun.load()) {
            // The bound only ends a wait that the destructor never releases.
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (!dispatcherFreed.load() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(1ms);
            }
        }
        wakeUps.fetch_add(1);
    }

    std::atomic<int> wakeUps{0};
};

// Registered before the code under test registers its own, so that it runs after them: the
// destructor runs the routines added last first.
void markDestructionBegun() {
    destructionBegun.store(true);
}

}  // namespace

TEST(UiThreadExit, PostsRacingTheApplicationsDestructionAreDroppedSafely) {
    int argc = 1;
    char name[] = "ui_thread_exit_test";
    char* argv[] = {name, nullptr};
    uiThread = std::this_thread::get_id();
    std::atomic<int> delivered{0};
    for (int round = 0; round < 200; ++round) {
        destructionBegun.store(false);
        dispatcherFreed.store(false);
        QCoreApplication::setEventDispatcher(new GatedDispatcher);
        auto* application = new QCoreApplication(argc, argv);
        qAddPostRoutine(markDestructionBegun);
        ensureUiThreadAnchor();
        std::atomic<bool> stop{false};
        std::atomic<bool> started{false};
        std::thread worker([&] {
            while (!stop.load()) {
                postToUiThread([&delivered] { delivered.fetch_add(1); });
                started.store(true);
            }
        });
        while (!started.load()) {
            std::this_thread::yield();
        }
        QCoreApplication::processEvents();
        delete application;
        stop.store(true);
        worker.join();
        ASSERT_TRUE(dispatcherFreed.load()) << "the application freed its dispatcher";
    }
    EXPECT_GT(delivered.load(), 0);
}

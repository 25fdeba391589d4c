// Workers post to the UI thread until the very end of a process: a connection that was never
// closed still delivers its last replies while the application object is being destroyed.
// Each round here builds an application, lets a thread post as fast as it can, and destroys
// the application under it; a post that reaches Qt's event dispatcher after the destructor
// freed it shows as a use after free (AddressSanitizer) or a crash.
#include "platform/ssh/ui_thread.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(UiThreadExit, PostsRacingTheApplicationsDestructionAreDroppedSafely) {
    int argc = 1;
    char name[] = "ui_thread_exit_test";
    char* argv[] = {name, nullptr};
    std::atomic<int> delivered{0};
    for (int round = 0; round < 200; ++round) {
        auto* application = new QCoreApplication(argc, argv);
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
    }
    EXPECT_GT(delivered.load(), 0);
}

/*
 * Runs coroutines detached that fail, at once or after a timer, and reads what arrives at a log
 * writer the fixture installs for the length of a test. spinFor turns the event loop, without
 * which the timers would not fire and the waiting coroutines would not resume.
 */
#include "common/error_route.h"
#include "common/async_task.h"

#include "event_loop.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class ErrorRouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        setErrorLogWriter([this](const QString& entry) { entries.append(entry); });
    }
    // The writer holds a pointer to this fixture, so it has to go before the fixture does.
    void TearDown() override { setErrorLogWriter({}); }

    QStringList entries;
};

QCoro::Task<> failLater() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(10);
    co_await timer;
    throw std::runtime_error("late failure");
}

QCoro::Task<int> answerLater() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(5);
    co_await timer;
    co_return 42;
}

TEST_F(ErrorRouteTest, DetachedTaskFailureReachesTheLogAndTheProcessGoesOn) {
    runDetached(failLater());
    runDetached([]() -> QCoro::Task<> {
        throw std::runtime_error("at once");
        // Not reached, but it makes the lambda a coroutine: the throw then ends up in its task
        // instead of leaving the call.
        co_return;
    }());
    spinFor(100);
    ASSERT_EQ(entries.size(), 2);
    // The task started second comes first, because failLater throws 10 ms later.
    EXPECT_EQ(entries[0], "C++ Error:\nat once\nnull");
    EXPECT_EQ(entries[1], "C++ Error:\nlate failure\nnull");
}

TEST_F(ErrorRouteTest, DetachedTaskWithAResultRunsToItsEnd) {
    int seen = 0;
    // The pointer is a parameter and not a capture: the lambda object is gone after this
    // statement, while parameters live in the coroutine's frame.
    runDetached([](int* out) -> QCoro::Task<> { *out = co_await answerLater(); }(&seen));
    spinFor(100);
    EXPECT_EQ(seen, 42);
    EXPECT_TRUE(entries.isEmpty());
}

}  // namespace

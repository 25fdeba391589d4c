// The timers logic waits on: the event loop's, which fire from the loop, and the test clock,
// which fires what falls due in the order of due times as a test steps it.

#include "event_loop.h"
#include "manual_timer_source.h"

#include "common/event_loop_timer.h"
#include "common/timer_source.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using std::chrono::milliseconds;

TEST(EventLoopTimerTest, OneShotAndPeriodicTimersFireFromTheLoopAndStopWhenAsked) {
    EventLoopTimerSource source;
    const std::unique_ptr<Timer> once = source.createTimer();
    int onceCalls = 0;
    once->start(milliseconds(1), [&] { ++onceCalls; });
    EXPECT_TRUE(once->isActive());
    EXPECT_EQ(onceCalls, 0) << "never from within start()";

    const std::unique_ptr<Timer> periodic = source.createTimer();
    int ticks = 0;
    periodic->startPeriodic(milliseconds(1), [&] {
        // The timer stops itself from inside its own handler. A tick after that would raise the
        // count above 3 and fail the check below.
        if (++ticks == 3) {
            periodic->stop();
        }
    });
    ASSERT_TRUE(spinUntil([&] { return onceCalls == 1 && !periodic->isActive(); }));
    EXPECT_FALSE(once->isActive());
    EXPECT_EQ(ticks, 3);

    // A timer destroyed while pending never calls; a later timer shows the loop has run.
    bool destroyedCalled = false;
    bool laterCalled = false;
    auto destroyed = source.createTimer();
    // With a delay of 0 it is due as soon as the loop turns, so what keeps it silent is its
    // destruction before spinUntil.
    destroyed->start(milliseconds(0), [&] { destroyedCalled = true; });
    const std::unique_ptr<Timer> later = source.createTimer();
    later->start(milliseconds(5), [&] { laterCalled = true; });
    destroyed.reset();
    ASSERT_TRUE(spinUntil([&] { return laterCalled; }));
    EXPECT_FALSE(destroyedCalled);
}

class ManualClock : public ::testing::Test {
protected:
    void SetUp() override { TimerSource::install(clock); }
    // Takes the clock out again, so that tests after this one do not wait on time that nobody
    // advances.
    void TearDown() override { TimerSource::install(nullptr); }

    const std::shared_ptr<ManualTimerSource> clock = std::make_shared<ManualTimerSource>();
};

TEST_F(ManualClock, AStepFiresWhatFallsDueInOrderWithTheClockAtEachDueTime) {
    QStringList fired;
    const auto start = clock->now();
    auto stamp = [&](const char* name) {
        // The name is captured by value because the returned handler outlives this call; the list
        // and the start time live in the test body and may be captured by reference.
        return [&, name] {
            const auto at = std::chrono::duration_cast<milliseconds>(clock->now() - start);
            fired << QStringLiteral("%1@%2").arg(name).arg(at.count());
        };
    };
    const auto late = clock->createTimer();
    const auto early = clock->createTimer();
    const auto sameAsLate = clock->createTimer();
    const auto beyond = clock->createTimer();
    const auto tick = clock->createTimer();
    late->start(milliseconds(30), stamp("late"));
    // Restarts its own timer while it fires: due at 10, then 5 ms later at 15, still inside the
    // step of 50.
    early->start(milliseconds(10), [&, inner = stamp("early")] {
        inner();
        // Started from a handler and due within the same step: fires in it.
        early->start(milliseconds(5), stamp("again"));
    });
    // Due at the same moment as "late", which was created and started earlier and so is expected
    // first.
    sameAsLate->start(milliseconds(30), stamp("sameAsLate"));
    // One millisecond past the step, so it has to be still pending after it.
    beyond->start(milliseconds(51), stamp("beyond"));
    tick->startPeriodic(milliseconds(20), stamp("tick"));
    EXPECT_EQ(clock->pendingCount(), 5);

    clock->advance(milliseconds(50));
    // The periodic timer falls due at 20 and 40, its next time, 60, being past the step. The
    // stamps show that the clock stands at each due time while a handler runs, and not already at
    // 50.
    EXPECT_EQ(fired, QStringList({"early@10", "again@15", "tick@20", "late@30", "sameAsLate@30",
                                  "tick@40"}));
    EXPECT_EQ(clock->now() - start, milliseconds(50));
    EXPECT_TRUE(beyond->isActive());
    EXPECT_FALSE(late->isActive());

    fired.clear();
    tick->stop();
    // Moves the clock from 50 to 51, just enough for "beyond"; with "tick" stopped nothing is left
    // pending.
    clock->advance(milliseconds(1));
    EXPECT_EQ(fired, QStringList({"beyond@51"}));
    EXPECT_EQ(clock->pendingCount(), 0);
}

TEST_F(ManualClock, ASingleShotGoesWithItsContext) {
    int calls = 0;
    auto kept = std::make_unique<QObject>();
    auto dropped = std::make_unique<QObject>();
    TimerSource::singleShot(milliseconds(400), kept.get(), [&] { ++calls; });
    // Adds 10 and not 1, so that a call for the destroyed context would show as 11 or 10 instead
    // of hiding in the count.
    TimerSource::singleShot(milliseconds(400), dropped.get(), [&] { calls += 10; });
    dropped.reset();

    // Stops 1 ms short of the delay to show that it does not fire early.
    clock->advance(milliseconds(399));
    EXPECT_EQ(calls, 0);
    clock->advance(milliseconds(1));
    EXPECT_EQ(calls, 1);
    clock->advance(milliseconds(1000));
    EXPECT_EQ(calls, 1) << "once only";
}

}  // namespace

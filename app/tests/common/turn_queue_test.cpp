// Operations that take turns end in the order they asked, whatever each one waits for, and a
// failing one still hands the turn on.

#include "event_loop.h"
#include "task_runner.h"

#include "common/turn_queue.h"

#include <QCoroSignal>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Operations {
    TurnQueue turns;
    QStringList ended;

    // Waits `waitMs` on the event loop while it holds the turn; a negative wait does not wait.
    QCoro::Task<> run(QString name, int waitMs, bool fails = false) {
        const TurnQueue::Turn turn = co_await turns.next();
        if (waitMs >= 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(waitMs);
            co_await qCoro(&timer, &QTimer::timeout);
        }
        if (fails) {
            throw std::runtime_error("failed while holding the turn");
        }
        ended.append(name);
    }
};

TEST(TurnQueueTest, OperationsEndInTheOrderTheyAskedWhateverTheyWaitFor) {
    Operations operations;
    QCoro::Task<> slow = operations.run(QStringLiteral("slow"), 200);
    QCoro::Task<> failing = operations.run(QStringLiteral("failing"), 50, true);
    QCoro::Task<> quick = operations.run(QStringLiteral("quick"), 0);
    QCoro::Task<> instant = operations.run(QStringLiteral("instant"), -1);
    EXPECT_TRUE(operations.ended.isEmpty()) << "later ones wait while the first holds the turn";
    runTask(std::move(slow));
    EXPECT_THROW(runTask(std::move(failing)), std::runtime_error);
    runTask(std::move(quick));
    runTask(std::move(instant));
    EXPECT_EQ(operations.ended, QStringList({"slow", "quick", "instant"}));

    // A free queue lets an operation through at once.
    QCoro::Task<> alone = operations.run(QStringLiteral("alone"), -1);
    EXPECT_EQ(operations.ended.last(), "alone");
    runTask(std::move(alone));
}

}  // namespace

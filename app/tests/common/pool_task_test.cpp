// Work handed to a thread pool: a task queued behind a running one runs with what it was
// given, in order, and a failure reaches the side that awaits it. Under ThreadSanitizer the
// queued task is the case that shows whether the hand-over is seen: the pool's only thread
// takes it from the pool's queue as soon as the first task ends, under Qt's own lock, and a
// hand-over the sanitizer cannot see is reported as a race on the task's first reads; the
// results, handed back while the pool's thread ends the task, show whether their keeping is.

#include "task_runner.h"

#include "common/pool_task.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <numeric>
#include <semaphore>
#include <stdexcept>
#include <vector>

namespace {

TEST(PoolTask, TasksQueuedBehindARunningOneRunWithWhatTheyWereGivenInOrder) {
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    for (int round = 0; round < 20; ++round) {
        std::binary_semaphore goOn(0);
        QCoro::Task<int> first = runInPool(pool, [&goOn] {
            goOn.acquire();
            return 1;
        });
        std::vector<QCoro::Task<long>> queued;
        std::vector<int> order;
        for (int task = 0; task < 4; ++task) {
            // Made here while the pool's thread is busy with the first: these wait in its
            // queue.
            const std::vector<long> given(1000, task + 1);
            queued.push_back(runInPool(pool, [given, task, &order] {
                order.push_back(task);
                return std::accumulate(given.begin(), given.end(), 0L);
            }));
        }
        goOn.release();
        EXPECT_EQ(runTask(std::move(first)), 1);
        for (int task = 0; task < 4; ++task) {
            EXPECT_EQ(runTask(std::move(queued[size_t(task)])), 1000L * (task + 1)) << task;
        }
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    }
}

TEST(PoolTask, AFailureReachesTheAwaitingSide) {
    QThreadPool pool;
    QCoro::Task<int> failing =
        runInPool(pool, []() -> int { throw std::runtime_error("the disk is gone"); });
    try {
        runTask(std::move(failing));
        ADD_FAILURE() << "no failure came";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the disk is gone");
    }
}

}  // namespace

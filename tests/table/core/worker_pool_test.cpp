#include "table/core/worker_pool.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace calvane {
namespace {

struct PoolSize {
    const char* name;
    std::size_t threads;
};

class WorkerPoolTest : public ::testing::TestWithParam<PoolSize> {};

// Every task runs once, on a thread of the pool that knows its index (or at once on the caller's
// when none started), and a task that throws fails its own future only.
TEST_P(WorkerPoolTest, RunsEveryTaskOnceAndKeepsEachFailureToItself) {
    constexpr std::size_t tasks = 200;
    constexpr std::size_t failing = 13;
    std::vector<std::atomic<int>> runs(tasks);
    std::atomic<bool> indexInRange = true;
    std::vector<std::future<void>> done;
    {
        WorkerPool pool(GetParam().threads);
        for (std::size_t task = 0; task < tasks; ++task) {
            done.push_back(pool.submitOrRun([&, task] {
                ++runs[task];
                if (task == failing)
                    throw std::runtime_error("task " + std::to_string(task));
            }));
        }
        // submit hands the index of the thread to the task.
        if (pool.size() > 0) {
            for (std::size_t task = 0; task < tasks; ++task)
                pool.submit([&, size = pool.size()](std::size_t worker) {
                    if (worker >= size)
                        indexInRange = false;
                });
        }
    }
    for (std::size_t task = 0; task < tasks; ++task) {
        EXPECT_EQ(runs[task], 1) << "task " << task;
        if (task == failing)
            EXPECT_THROW(done[task].get(), std::runtime_error);
        else
            EXPECT_NO_THROW(done[task].get()) << "task " << task;
    }
    EXPECT_TRUE(indexInRange);
}

// The destructor finishes the tasks still waiting, which may hand on tasks of their own.
TEST_P(WorkerPoolTest, FinishesWaitingTasksBeforeItGoes) {
    if (GetParam().threads == 0)
        GTEST_SKIP() << "without threads every task runs at once";
    std::atomic<int> finished = 0;
    {
        WorkerPool pool(GetParam().threads);
        for (int task = 0; task < 100; ++task)
            pool.submit([&](std::size_t) {
                pool.submit([&](std::size_t) { ++finished; });
                ++finished;
            });
    }
    EXPECT_EQ(finished, 200);
}

INSTANTIATE_TEST_SUITE_P(Threads, WorkerPoolTest,
                         ::testing::Values(PoolSize{"None", 0}, PoolSize{"One", 1},
                                           PoolSize{"Two", 2}, PoolSize{"Eight", 8}),
                         calvane::testing::caseName<PoolSize>);

// One thread runs the tasks in the order given, except those submitted first, which go before
// the ones still waiting.
TEST(WorkerPoolOrderTest, OneThreadRunsTasksInOrderAndFirstOnesBeforeTheWaiting) {
    std::vector<std::string> order;
    std::mutex orderMutex;
    const auto record = [&](std::string name) {
        return [&, name](std::size_t) {
            const std::lock_guard lock(orderMutex);
            order.push_back(name);
        };
    };
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    {
        WorkerPool pool(1);
        ASSERT_EQ(pool.size(), 1u);
        // Holds the thread until the others are queued.
        pool.submit([released](std::size_t) { released.wait(); });
        pool.submit(record("a"));
        pool.submit(record("b"));
        pool.submitFirst(record("first"));
        pool.submit(record("c"));
        release.set_value();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first", "a", "b", "c"}));
}

} // namespace
} // namespace calvane

// The render threads' pool: every task of a run exactly once, with the run's own count, however
// runs of different sizes follow one another.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "raster/worker_pool.h"

namespace swr {
namespace {

struct Tally {
    int expectedCount = 0;
    std::unique_ptr<std::atomic<int>[]> runs;
    std::atomic<int> wrongCounts{0};
};

// Tallies each task it runs.
struct CountTask final : WorkerPool::Task {
    Tally& tally;
    explicit CountTask(Tally& t) : tally(t) {}
    void run(int index, int count) const override
    {
        if (count != tally.expectedCount) {
            tally.wrongCounts.fetch_add(1);
        }
        tally.runs[index].fetch_add(1);
    }
};

// Runs a task count tallying task on the pool and checks that every task ran once with count.
void expectEveryTaskOnce(WorkerPool& pool, int count, const std::string& what)
{
    Tally tally;
    tally.expectedCount = count;
    tally.runs = std::make_unique<std::atomic<int>[]>(static_cast<size_t>(count));
    pool.run(CountTask{tally}, count);
    int wrongRuns = 0;
    for (int index = 0; index < count; ++index) {
        wrongRuns += tally.runs[index].load() != 1 ? 1 : 0;
    }
    ASSERT_EQ(wrongRuns, 0) << what << ", run of " << count;
    ASSERT_EQ(tally.wrongCounts.load(), 0) << what << ", run of " << count;
}

TEST(WorkerPool, RunsEveryTaskOnceWithItsRunsCount)
{
    // Small and large runs in turn, as a frame's steps come: a thread late from one run must not
    // take a task of the next or read its count. The largest run goes out in more than one step.
    for (int threads : {1, 2, 3, 8}) {
        WorkerPool pool(threads);
        EXPECT_EQ(pool.size(), threads);
        for (int round = 0; round < (threads == 1 ? 2 : 3000); ++round) {
            for (int count : {8, 50, 1, 200, 3, 64, 2, 5}) {
                expectEveryTaskOnce(pool, count, std::to_string(threads) + " threads, round " + std::to_string(round));
            }
        }
        expectEveryTaskOnce(pool, 70000, std::to_string(threads) + " threads");
    }
}

TEST(WorkerPool, NothingToRunReturnsAtOnce)
{
    WorkerPool pool(2);
    Tally tally;
    pool.run(CountTask{tally}, 0);
    pool.run(CountTask{tally}, -3);
    EXPECT_EQ(tally.wrongCounts.load(), 0);
}

TEST(WorkerPool, OnePoolPerProcessGrowsOnDemandAndRunsOnTheThreadsAsked)
{
    WorkerPool& pool = WorkerPool::shared(2);
    EXPECT_GE(pool.size(), 2);
    EXPECT_EQ(&WorkerPool::shared(3), &pool);
    EXPECT_GE(pool.size(), 3);

    // One thread asked: every task runs on the caller.
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    pool.run(
        200, [&](int, int) { elsewhere.fetch_add(std::this_thread::get_id() != caller ? 1 : 0); }, 1);
    EXPECT_EQ(elsewhere.load(), 0);

    // Two asked: the caller and at most one of the pool's threads.
    std::mutex mutex;
    std::set<std::thread::id> seen;
    for (int round = 0; round < 200; ++round) {
        pool.run(
            8,
            [&](int, int) {
                const std::lock_guard<std::mutex> lock(mutex);
                seen.insert(std::this_thread::get_id());
            },
            2);
    }
    EXPECT_LE(seen.size(), 2u);
}

} // namespace
} // namespace swr

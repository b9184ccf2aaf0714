// The render threads' pool: every task of a run exactly once, with the run's own count, however
// runs of different sizes follow one another.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "raster/worker_pool.h"

namespace swr {
namespace {

struct Tally {
    int expectedCount = 0;
    std::unique_ptr<std::atomic<int>[]> runs;
    std::atomic<int> wrongCounts{0};
};

void countTask(void* context, int index, int count)
{
    auto& tally = *static_cast<Tally*>(context);
    if (count != tally.expectedCount) {
        tally.wrongCounts.fetch_add(1);
    }
    tally.runs[index].fetch_add(1);
}

// Runs a task count tallying task on the pool and checks that every task ran once with count.
void expectEveryTaskOnce(WorkerPool& pool, int count, const std::string& what)
{
    Tally tally;
    tally.expectedCount = count;
    tally.runs = std::make_unique<std::atomic<int>[]>(static_cast<size_t>(count));
    pool.run(&countTask, &tally, count);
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
    pool.run(&countTask, &tally, 0);
    pool.run(&countTask, &tally, -3);
    EXPECT_EQ(tally.wrongCounts.load(), 0);
}

} // namespace
} // namespace swr

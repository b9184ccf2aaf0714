#pragma once
// A persistent pool of threads for the data-parallel steps of a draw. A step is a number of
// independent tasks; the calling thread and the pool's threads take them one at a time until
// none is left, so a thread that the system does not schedule delays nobody, and the step ends
// when every task has finished.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace swr {

// The number of threads to render with: the SWR_THREADS environment variable when it holds a
// positive number, otherwise the number of processor cores.
int defaultRenderThreads();

class WorkerPool {
public:
    // task(context, index, count) for each task index 0..count-1, on any thread, in any order.
    using Task = void (*)(void* context, int index, int count);

    // threadCount includes the calling thread: a pool of 1 starts no thread.
    explicit WorkerPool(int threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return static_cast<int>(threads_.size()) + 1; }

    // Runs all taskCount tasks and returns when they have finished.
    void run(Task task, void* context, int taskCount);

private:
    void workerLoop();
    // Claims and runs tasks of the given step until none is left.
    void runTasks(uint32_t step);

    std::vector<std::thread> threads_;
    // The step number (high 32 bits) and the next unclaimed task (low 32 bits), claimed together so
    // that a late thread can never take a task of a later step.
    std::atomic<uint64_t> claim_{0};
    std::atomic<uint32_t> step_{0};
    std::atomic<int> finished_{0};
    std::atomic<bool> stopping_{false};
    Task task_ = nullptr;
    void* context_ = nullptr;
    std::atomic<int> taskCount_{0};
};

} // namespace swr

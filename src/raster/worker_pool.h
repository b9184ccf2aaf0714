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
    // A run's tasks go out in steps of at most this many.
    static constexpr int MAX_STEP_TASKS = 0xFFFF;

    void workerLoop();
    // Runs tasks firstTask .. firstTask + count - 1 of the current run on all threads.
    void runStep(int firstTask, int count);
    // Claims and runs tasks of the given step until none is left.
    void runTasks(uint32_t step);

    std::vector<std::thread> threads_;
    // The step number (bits 32-63), the step's task count (bits 16-31) and its next unclaimed
    // task (bits 0-15), claimed together so that a late thread can never take a task of a later
    // step or read a later step's count.
    // Each counter has a cache line of its own: threads spinning on one must not slow down the
    // updates of another.
    alignas(64) std::atomic<uint64_t> claim_{0};
    alignas(64) std::atomic<uint32_t> step_{0};
    alignas(64) std::atomic<int> finished_{0};
    alignas(64) std::atomic<bool> stopping_{false};
    // The run's description, written before a step's claim word is published and read only by
    // threads that have claimed one of its tasks.
    Task task_ = nullptr;
    void* context_ = nullptr;
    int taskCount_ = 0;
    int firstTask_ = 0;
};

} // namespace swr

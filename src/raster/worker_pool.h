#pragma once
// The process's pool of threads for the data-parallel steps of a draw. A step is a number of
// independent tasks; the calling thread and the pool's threads take them one at a time until
// none is left, so a thread that the system does not schedule delays nobody, and the step ends
// when every task has finished.
//
// One pool serves the whole process (WorkerPool::shared): its threads are started once, when a
// caller first asks for them, and sleep between frames, so an idle process uses no processor.
#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace swr {

// The number of processor cores: the render thread count unless a program chooses another.
int defaultRenderThreads();

class WorkerPool {
public:
    // One task of a run: called for each index 0..count-1, on any thread, in any order.
    class Task {
    public:
        virtual void run(int index, int count) const = 0;

    protected:
        ~Task() = default;
    };

    // threadCount includes the calling thread: a pool of 1 starts no thread.
    explicit WorkerPool(int threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The process's pool, grown to at least threadCount threads (the caller's included).
    static WorkerPool& shared(int threadCount);

    int size() const { return static_cast<int>(threadCount_.load(std::memory_order_acquire)) + 1; }

    // Runs all taskCount tasks on at most `threads` threads (the caller's included; 0 = all of the
    // pool's) and returns when they have finished. Runs from different callers take turns.
    void run(const Task& task, int taskCount, int threads = 0);

    // The same with a callable taking (index, count). It is copied into cache lines of its own
    // for the run: the caller's stack writes must not share a line with what the threads read,
    // so a callable should hold values or a pointer to an aligned job, not references to locals.
    template <typename Function>
    void run(int taskCount, const Function& function, int threads = 0)
    {
        run(CallableTask<Function>{function}, taskCount, threads);
    }

private:
    template <typename Function>
    struct alignas(64) CallableTask final : Task {
        Function function;
        explicit CallableTask(const Function& f) : function(f) {}
        void run(int index, int count) const override { function(index, count); }
    };

    // A run's tasks go out in steps of at most this many.
    static constexpr int MAX_STEP_TASKS = 0xFFFF;
    // The largest number of threads a pool holds.
    static constexpr int MAX_THREADS = 256;

    // Starts threads until the pool holds threadCount (the caller's included).
    void grow(int threadCount);
    // worker: 1.. in order of starting; seen: the step number when it was started.
    void workerLoop(int worker, uint32_t seen);
    // Runs tasks firstTask .. firstTask + count - 1 of the current run on the chosen threads.
    void runStep(int firstTask, int count);
    // Claims and runs tasks of the given step until none is left.
    void runTasks(uint32_t step);
    // Spins, then sleeps, until value no longer holds old.
    template <typename T>
    void waitForChange(const std::atomic<T>& value, T old);
    // Wakes every thread sleeping in waitForChange, after a value it may wait on has changed.
    void wakeSleepers();

    std::mutex runMutex_;
    std::mutex sleepMutex_;
    std::condition_variable wakeUp_;
    std::vector<std::thread> threads_;
    std::atomic<uint32_t> threadCount_{0};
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
    // threads that have claimed one of its tasks (helpers_ by every thread that wakes for it).
    const Task* task_ = nullptr;
    int taskCount_ = 0;
    int firstTask_ = 0;
    std::atomic<int> helpers_{0};
};

} // namespace swr

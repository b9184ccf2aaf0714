#include "raster/worker_pool.h"

#include <algorithm>
#include <chrono>

namespace swr {

namespace {

// Steps come in quick succession during a frame, and frames follow one another within a
// millisecond or so; spinning that long before sleeping saves the wake-up latency of a blocking
// wait (tens of microseconds) on each of them. The spin is measured in time, since the length of
// a pause instruction differs widely between processors.
constexpr auto SPIN_TIME = std::chrono::microseconds(500);

inline void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

// Spins until value no longer holds old or SPIN_TIME has passed, then sleeps until it changes.
// The sleep is a condition variable rather than std::atomic::wait, whose fallback outside Linux
// (no futex) can lose a wake-up in some standard libraries: the value is checked under the
// mutex that every notification takes, so a change can never slip between the check and the
// sleep.
template <typename T>
void WorkerPool::waitForChange(const std::atomic<T>& value, T old)
{
    const auto giveUp = std::chrono::steady_clock::now() + SPIN_TIME;
    for (int i = 1; value.load(std::memory_order_acquire) == old; ++i) {
        pause();
        if (i % 64 == 0 && std::chrono::steady_clock::now() > giveUp) {
            std::unique_lock<std::mutex> lock(sleepMutex_);
            wakeUp_.wait(lock, [&value, old] { return value.load(std::memory_order_acquire) != old; });
        }
    }
}

void WorkerPool::wakeSleepers()
{
    // Taking the mutex orders this notification after any sleeper's check of the value.
    { const std::lock_guard<std::mutex> lock(sleepMutex_); }
    wakeUp_.notify_all();
}

int defaultRenderThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(std::min(cores, 256u)) : 1;
}

WorkerPool::WorkerPool(int threadCount)
{
    grow(threadCount);
}

WorkerPool::~WorkerPool()
{
    stopping_.store(true, std::memory_order_release);
    step_.fetch_add(1, std::memory_order_acq_rel);
    wakeSleepers();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

WorkerPool& WorkerPool::shared(int threadCount)
{
    // Built on first use and never destroyed: threads must not be joined while static
    // destructors of other objects run.
    static WorkerPool* const pool = new WorkerPool(1);
    pool->grow(threadCount);
    return *pool;
}

void WorkerPool::grow(int threadCount)
{
    const int wanted = std::clamp(threadCount, 1, MAX_THREADS);
    if (wanted <= size()) {
        return;
    }
    const std::lock_guard<std::mutex> lock(runMutex_);
    // A new thread waits for the step after the current one (no step starts while the lock is
    // held), so it never joins a step midway and never misses the one that stops the pool.
    while (static_cast<int>(threads_.size()) + 1 < wanted) {
        const int worker = static_cast<int>(threads_.size()) + 1;
        threads_.emplace_back(&WorkerPool::workerLoop, this, worker, step_.load(std::memory_order_acquire));
        threadCount_.store(static_cast<uint32_t>(threads_.size()), std::memory_order_release);
    }
}

void WorkerPool::run(const Task& task, int taskCount, int threads)
{
    if (taskCount <= 0) {
        return;
    }
    const int helpers = std::min(threads > 0 ? threads - 1 : size() - 1, size() - 1);
    if (helpers <= 0) {
        for (int index = 0; index < taskCount; ++index) {
            task.run(index, taskCount);
        }
        return;
    }
    const std::lock_guard<std::mutex> lock(runMutex_);
    task_ = &task;
    taskCount_ = taskCount;
    helpers_.store(helpers, std::memory_order_relaxed);
    for (int first = 0; first < taskCount; first += MAX_STEP_TASKS) {
        runStep(first, std::min(taskCount - first, MAX_STEP_TASKS));
    }
}

void WorkerPool::runStep(int firstTask, int count)
{
    // Publish the step: its description first, then the claim word, then the wake-up.
    const uint32_t step = step_.load(std::memory_order_relaxed) + 1;
    firstTask_ = firstTask;
    finished_.store(0, std::memory_order_relaxed);
    claim_.store(uint64_t{step} << 32 | static_cast<uint64_t>(count) << 16, std::memory_order_release);
    step_.store(step, std::memory_order_release);
    wakeSleepers();

    runTasks(step);

    for (int done = finished_.load(std::memory_order_acquire); done != count;
         done = finished_.load(std::memory_order_acquire)) {
        waitForChange(finished_, done);
    }
}

void WorkerPool::runTasks(uint32_t step)
{
    uint64_t claim = claim_.load(std::memory_order_acquire);
    for (;;) {
        // The step, its task count and the next task travel in one word, so a thread never
        // pairs one step's task with another's count.
        if (static_cast<uint32_t>(claim >> 32) != step) {
            return; // a later step has begun: this one is complete
        }
        const auto count = static_cast<int>((claim >> 16) & 0xFFFF);
        const auto index = static_cast<int>(claim & 0xFFFF);
        if (index >= count) {
            return;
        }
        if (!claim_.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
            continue;
        }
        // The claimed task keeps this step open, so its description stays as published.
        task_->run(firstTask_ + index, taskCount_);
        if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
            wakeSleepers();
        }
        claim = claim_.load(std::memory_order_acquire);
    }
}

void WorkerPool::workerLoop(int worker, uint32_t seen)
{
    for (;;) {
        waitForChange(step_, seen);
        // The step before the stop flag: the destructor sets the flag and then moves the step on,
        // so a step read here that includes that move also shows the flag. Read the other way
        // round, a worker could see the flag still clear, take the final step as seen and wait
        // for another that never comes.
        seen = step_.load(std::memory_order_acquire);
        if (stopping_.load(std::memory_order_acquire)) {
            return;
        }
        // Threads beyond the run's chosen count sit this step out.
        if (worker <= helpers_.load(std::memory_order_acquire)) {
            runTasks(seen);
        }
    }
}

} // namespace swr

#include "raster/worker_pool.h"

#include <cstdlib>

namespace swr {

namespace {

// Draw calls come in quick succession; a short spin before sleeping saves the wake-up latency
// of a blocking wait on each of them.
constexpr int SPIN_ITERATIONS = 4000;

template <typename T>
void waitWhileEqual(const std::atomic<T>& value, T old)
{
    for (int i = 0; i < SPIN_ITERATIONS; ++i) {
        if (value.load(std::memory_order_acquire) != old) {
            return;
        }
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    while (value.load(std::memory_order_acquire) == old) {
        value.wait(old, std::memory_order_acquire);
    }
}

} // namespace

int defaultRenderThreads()
{
    if (const char* setting = std::getenv("SWR_THREADS")) {
        char* end = nullptr;
        const long value = std::strtol(setting, &end, 10);
        if (end != setting && *end == '\0' && value > 0 && value <= 256) {
            return static_cast<int>(value);
        }
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

WorkerPool::WorkerPool(int threadCount)
{
    for (int index = 1; index < threadCount; ++index) {
        threads_.emplace_back(&WorkerPool::workerLoop, this, index);
    }
}

WorkerPool::~WorkerPool()
{
    stopping_.store(true, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    generation_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void WorkerPool::run(Task task, void* context)
{
    if (threads_.empty()) {
        task(context, 0, 1);
        return;
    }
    task_ = task;
    context_ = context;
    pending_.store(static_cast<int>(threads_.size()), std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    generation_.notify_all();

    task(context, 0, size());

    for (int left = pending_.load(std::memory_order_acquire); left != 0;
         left = pending_.load(std::memory_order_acquire)) {
        waitWhileEqual(pending_, left);
    }
}

void WorkerPool::workerLoop(int index)
{
    uint32_t seen = 0;
    for (;;) {
        waitWhileEqual(generation_, seen);
        seen = generation_.load(std::memory_order_acquire);
        if (stopping_.load(std::memory_order_acquire)) {
            return;
        }
        task_(context_, index, size());
        if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            pending_.notify_one();
        }
    }
}

} // namespace swr

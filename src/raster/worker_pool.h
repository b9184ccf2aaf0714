#pragma once
// A persistent pool of threads that run one task on every thread at once and then wait for the
// next. The rasterizer uses it to fill the rows of a frame in bands: each thread draws every
// triangle of a draw call in submission order, restricted to its own rows.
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
    // task(context, index, count) is called once for each index 0..count-1.
    using Task = void (*)(void* context, int index, int count);

    // threadCount includes the calling thread: a pool of 1 starts no thread.
    explicit WorkerPool(int threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return static_cast<int>(threads_.size()) + 1; }

    // Runs the task on every thread, index 0 on the caller, and returns when all have finished.
    void run(Task task, void* context);

private:
    void workerLoop(int index);

    std::vector<std::thread> threads_;
    std::atomic<uint32_t> generation_{0};
    std::atomic<int> pending_{0};
    std::atomic<bool> stopping_{false};
    Task task_ = nullptr;
    void* context_ = nullptr;
};

} // namespace swr

#pragma once
// Which thread filled each pixel of a threaded frame, recorded through the device's band observer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "raster/band_observer.h"
#include "surface/surface.h"

namespace swr {

// The threads told apart; more are counted with the last.
constexpr int MAX_RECORDED_THREADS = 8;

// Records which thread filled each pixel: before a band is filled its rows are copied, after it
// every pixel whose colour or depth changed is marked with the filling thread. Bands of one draw
// never share rows, so the threads write disjoint parts of the maps.
class BandRecorder final : public BandObserver {
public:
    BandRecorder(const Surface& color, const Surface& depth);

    void bandStarting(const BandFill& fill) override;
    void bandFilled(const BandFill& fill) override;

    // 0: no shared draw wrote the pixel; else 1 + the thread's number.
    uint8_t owner(int x, int y) const { return owner_[offset(y) + static_cast<size_t>(x)]; }
    int bands() const { return bands_; }
    int threadsSeen() const { return std::min(static_cast<int>(threads_.size()), MAX_RECORDED_THREADS); }
    int bandsFilledBy(int thread) const { return bandsFilled_[thread]; }

    // Numbers the calling thread 0 (it fills bands too), the pool's threads in order of appearance.
    void noteCallingThread() { threadNumber(); }

private:
    size_t offset(int32_t y) const { return static_cast<size_t>(y) * width_; }

    // 1 + the calling thread's number, numbering threads in order of first appearance.
    uint8_t threadNumber();

    const Surface& color_;
    const Surface& depth_;
    size_t width_;
    std::vector<uint8_t> owner_;
    std::vector<Pixel16> colorBefore_;
    std::vector<Pixel16> depthBefore_;
    std::mutex mutex_;
    std::vector<std::thread::id> threads_;
    int bandsFilled_[MAX_RECORDED_THREADS] = {};
    int bands_ = 0;
};

} // namespace swr

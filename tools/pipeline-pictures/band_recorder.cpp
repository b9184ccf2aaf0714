/*
 * Copies a band's rows of the colour and depth surfaces when the band starts. After the band is
 * filled, it compares each pixel with that copy and stamps every changed pixel with the filling
 * thread's number. The thread list, the band count and the per-thread counts are guarded by one
 * mutex.
 */
#include "band_recorder.h"

#include <algorithm>

namespace swr {

BandRecorder::BandRecorder(const Surface& color, const Surface& depth)
    : color_(color), depth_(depth), width_(static_cast<size_t>(color.width())),
      owner_(width_ * static_cast<size_t>(color.height()), 0), colorBefore_(owner_.size()),
      depthBefore_(owner_.size())
{
}

void BandRecorder::bandStarting(const BandFill& fill)
{
    for (int32_t y = fill.firstRow; y < fill.endRow; ++y) {
        std::copy_n(color_.rowAddress(y), width_, colorBefore_.data() + offset(y));
        std::copy_n(depth_.rowAddress(y), width_, depthBefore_.data() + offset(y));
    }
}

void BandRecorder::bandFilled(const BandFill& fill)
{
    const uint8_t thread = threadNumber();
    for (int32_t y = fill.firstRow; y < fill.endRow; ++y) {
        const Pixel16* color = color_.rowAddress(y);
        const Pixel16* depth = depth_.rowAddress(y);
        for (size_t x = 0; x < width_; ++x) {
            const size_t at = offset(y) + x;
            // A pixel that is redrawn to its old colour and depth counts as unchanged, so it keeps
            // its earlier owner.
            if (color[x] != colorBefore_[at] || depth[x] != depthBefore_[at]) {
                owner_[at] = thread;
            }
        }
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    bands_ = fill.bands;
    // thread starts at 1, so thread 3 counts in slot 2; every thread past MAX_RECORDED_THREADS
    // counts in the last slot.
    ++bandsFilled_[std::min(thread, static_cast<uint8_t>(MAX_RECORDED_THREADS)) - 1];
}

uint8_t BandRecorder::threadNumber()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::thread::id me = std::this_thread::get_id();
    const auto found = std::find(threads_.begin(), threads_.end(), me);
    if (found != threads_.end()) {
        return static_cast<uint8_t>(found - threads_.begin() + 1);
    }
    threads_.push_back(me);
    return static_cast<uint8_t>(threads_.size());
}

} // namespace swr

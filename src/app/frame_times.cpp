/*
 * Keeps a ring of the last capacity frame times: the vector grows until full, then next_ marks the
 * oldest slot to overwrite. The statistics work over all kept values and do not depend on their
 * order.
 */
#include "app/frame_times.h"

#include <algorithm>
#include <cstdio>

namespace swr {

FrameTimes::FrameTimes(size_t capacity)
    : capacity_(std::max<size_t>(capacity, 1))
{
    times_.reserve(capacity_);
}

void FrameTimes::add(double milliseconds)
{
    if (times_.size() < capacity_) {
        times_.push_back(milliseconds);
        return;
    }
    // With capacity 3, adding a, b, c, d leaves d, b, c and next_ at 1, so the next add replaces
    // b, the oldest.
    times_[next_] = milliseconds;
    next_ = (next_ + 1) % capacity_;
}

double FrameTimes::medianMilliseconds() const
{
    if (times_.empty()) {
        return 0.0;
    }
    // Sorting a copy keeps the ring order; an even count averages the middle two: 4, 5, 6, 9 gives
    // 5.5.
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
}

double FrameTimes::minimumMilliseconds() const
{
    return times_.empty() ? 0.0 : *std::min_element(times_.begin(), times_.end());
}

double FrameTimes::maximumMilliseconds() const
{
    return times_.empty() ? 0.0 : *std::max_element(times_.begin(), times_.end());
}

double FrameTimes::framesPerSecond() const
{
    const double median = medianMilliseconds();
    // A median of 4 ms gives 250 fps; a zero median gives 0 instead of dividing by zero.
    return median > 0.0 ? 1000.0 / median : 0.0;
}

std::string FrameTimes::summary() const
{
    if (empty()) {
        return std::string();
    }
    char text[96];
    std::snprintf(text, sizeof text, "%.0f fps  %.2f ms (%.2f-%.2f)", framesPerSecond(), medianMilliseconds(),
                  minimumMilliseconds(), maximumMilliseconds());
    return text;
}

} // namespace swr

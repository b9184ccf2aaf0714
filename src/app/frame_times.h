#pragma once
// Render times of the most recent frames, summarised as the median and the spread. The demo's
// frame counter and swr-render report the same figures.
#include <cstddef>
#include <string>
#include <vector>

namespace swr {

class FrameTimes {
public:
    // Keeps the last capacity frames (at least one).
    explicit FrameTimes(size_t capacity = 120);

    void add(double milliseconds);
    size_t count() const { return times_.size(); }
    bool empty() const { return times_.empty(); }

    // Over the kept frames; 0 when there are none.
    double medianMilliseconds() const;
    double minimumMilliseconds() const;
    double maximumMilliseconds() const;
    // Frames per second at the median frame time.
    double framesPerSecond() const;

    // The median frame rate and time with their spread, e.g. "250 fps  4.00 ms (3.71-5.12)";
    // empty when no frame is kept.
    std::string summary() const;

private:
    size_t capacity_;
    size_t next_ = 0;
    std::vector<double> times_;
};

} // namespace swr

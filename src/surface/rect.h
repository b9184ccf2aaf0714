#pragma once
// Integer points and rectangles with inclusive edges; all 2D clipping rests on intersect().
#include <cstdint>

namespace swr {

struct Point {
    int32_t x, y;

    Point() = default;
    constexpr Point(int32_t px, int32_t py) : x(px), y(py) {}
};

// A rectangle with w <= 0 or h <= 0 is empty and intersects nothing.
struct Rect {
    int32_t x, y, w, h;

    Rect() = default;
    constexpr Rect(int32_t rx, int32_t ry, int32_t rw, int32_t rh) : x(rx), y(ry), w(rw), h(rh) {}

    constexpr int32_t left() const { return x; }
    constexpr int32_t top() const { return y; }
    // Computed in 64 bits so an extreme x + w cannot overflow; the result wraps into 32 bits.
    constexpr int32_t right() const { return static_cast<int32_t>(int64_t{x} + w - 1); }
    constexpr int32_t bottom() const { return static_cast<int32_t>(int64_t{y} + h - 1); }

    // True when left <= p.x <= right and top <= p.y <= bottom.
    bool contains(Point p) const;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Writes the overlap of a and b to out and returns true; returns false and leaves out
// untouched when either is empty or they do not overlap (touching edges do not overlap).
bool intersect(const Rect& a, const Rect& b, Rect& out);

} // namespace swr

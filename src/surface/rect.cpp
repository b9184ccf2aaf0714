#include "surface/rect.h"

#include <algorithm>
#include <cstdint>

namespace swr {

namespace {

// Edges in 64 bits: x + w - 1 of an extreme rectangle does not fit in 32.
int64_t rightEdge(const Rect& r)
{
    return int64_t{r.x} + r.w - 1;
}

int64_t bottomEdge(const Rect& r)
{
    return int64_t{r.y} + r.h - 1;
}

} // namespace

bool Rect::contains(Point p) const
{
    return x <= p.x && p.x <= rightEdge(*this) && y <= p.y && p.y <= bottomEdge(*this);
}

bool intersect(const Rect& a, const Rect& b, Rect& out)
{
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) {
        return false;
    }
    if (rightEdge(a) < b.x || rightEdge(b) < a.x) {
        return false;
    }
    if (bottomEdge(a) < b.y || bottomEdge(b) < a.y) {
        return false;
    }
    const int32_t x0 = std::max(a.x, b.x);
    const int32_t y0 = std::max(a.y, b.y);
    const int64_t x1 = std::min(rightEdge(a), rightEdge(b));
    const int64_t y1 = std::min(bottomEdge(a), bottomEdge(b));
    // Only two rectangles each wider than 2^31 can overlap by more than INT32_MAX.
    out = Rect(x0, y0, static_cast<int32_t>(std::min<int64_t>(x1 - x0 + 1, INT32_MAX)),
               static_cast<int32_t>(std::min<int64_t>(y1 - y0 + 1, INT32_MAX)));
    return true;
}

} // namespace swr

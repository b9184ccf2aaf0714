#include "surface/line_clip.h"

#include <cstdint>

#include "surface/wide_int.h"

namespace swr {

namespace {

// Moves point, whose region code is code, onto the rectangle along the line towards other.
// other is never beyond an edge that point is beyond, so each edge lies between the two
// coordinates and the interpolation stays within 32 bits.
bool moveOntoRect(const Rect& rect, Point& point, uint8_t code, const Point& other)
{
    if ((code & (REGION_LEFT | REGION_RIGHT)) != 0) {
        // REGION_RIGHT means some x exceeds right(), so right() has not wrapped.
        const int32_t edge = (code & REGION_LEFT) != 0 ? rect.left() : rect.right();
        const int64_t dx = int64_t{other.x} - point.x;
        const int64_t dy = int64_t{other.y} - point.y;
        point.y = dx != 0 ? stepAlong(point.y, int64_t{edge} - point.x, dy, dx) : other.y;
        point.x = edge;
        // The side step may already have brought a corner-region point onto the rectangle.
        // The vertical step must start from where the point is now: with the old code it
        // would push the point along the line past the side it has just reached.
        code = outcode(rect, point);
        if ((code & outcode(rect, other)) != 0) {
            return false;
        }
    }
    if ((code & (REGION_ABOVE | REGION_BELOW)) != 0) {
        const int32_t edge = (code & REGION_ABOVE) != 0 ? rect.top() : rect.bottom();
        const int64_t dx = int64_t{other.x} - point.x;
        const int64_t dy = int64_t{other.y} - point.y;
        point.x = dy != 0 ? stepAlong(point.x, int64_t{edge} - point.y, dx, dy) : other.x;
        point.y = edge;
    }
    return outcode(rect, point) == 0;
}

} // namespace

uint8_t outcode(const Rect& rect, Point point)
{
    // The far edges in 64 bits: x + w - 1 of an extreme rectangle does not fit in 32.
    const int64_t right = int64_t{rect.x} + rect.w - 1;
    const int64_t bottom = int64_t{rect.y} + rect.h - 1;
    uint8_t code = 0;
    if (point.x < rect.left()) {
        code |= REGION_LEFT;
    } else if (point.x > right) {
        code |= REGION_RIGHT;
    }
    if (point.y < rect.top()) {
        code |= REGION_ABOVE;
    } else if (point.y > bottom) {
        code |= REGION_BELOW;
    }
    return code;
}

bool clipLine(const Rect& rect, Point& p0, Point& p1)
{
    if (rect.w <= 0 || rect.h <= 0) {
        return false;
    }
    const uint8_t code0 = outcode(rect, p0);
    const uint8_t code1 = outcode(rect, p1);
    if ((code0 & code1) != 0) {
        return false;
    }
    if ((code0 | code1) == 0) {
        return true;
    }
    // p1 is moved towards the already clipped p0.
    return moveOntoRect(rect, p0, code0, p1) && moveOntoRect(rect, p1, code1, p0);
}

} // namespace swr

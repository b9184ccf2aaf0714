#pragma once
// Clipping of line segments to a rectangle by region codes.
#include <cstdint>

#include "surface/rect.h"

namespace swr {

// Region-code flags: where a point lies against a rectangle. 0 means inside, edges included.
constexpr uint8_t REGION_ABOVE = 1; // y < top
constexpr uint8_t REGION_BELOW = 2; // y > bottom
constexpr uint8_t REGION_RIGHT = 4; // x > right
constexpr uint8_t REGION_LEFT = 8;  // x < left

uint8_t outcode(const Rect& rect, Point point);

// Moves p0 and p1 along their segment onto the rectangle. Returns false, with the points in
// an unspecified place, when no part of the segment lies in it (an empty rectangle included).
// Interpolated coordinates are truncated toward zero, so a moved end lies within a pixel of
// the true crossing.
bool clipLine(const Rect& rect, Point& p0, Point& p1);

} // namespace swr

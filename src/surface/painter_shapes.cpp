// Lines, ellipses, convex polygons and clipped quadrilaterals. Lines and ellipses are integer
// work (Bresenham and midpoint decision values); the polygon edge walk steps in single-precision
// floats.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "surface/edge_clipper.h"
#include "surface/line_clip.h"
#include "surface/painter.h"
#include "surface/surface.h"
#include "surface/wide_int.h"

namespace swr {

namespace {

int64_t absolute(int64_t value)
{
    return value < 0 ? -value : value;
}

// ---- Ellipse ------------------------------------------------------------------------------

// The ellipse's centre may lie outside the 32-bit range (x + w / 2 of a rectangle at the far
// right), so its points are formed in 64 bits; anything that does not fit lies outside clip.
bool fitsInt32(int64_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

void plotWide(Painter& painter, int64_t x, int64_t y, const Color& color)
{
    if (fitsInt32(x) && fitsInt32(y)) {
        painter.plot(static_cast<int32_t>(x), static_cast<int32_t>(y), color);
    }
}

void spanWide(Painter& painter, int64_t x1, int64_t x2, int64_t y, Pixel16 value)
{
    if (!fitsInt32(y)) {
        return;
    }
    // Clamping keeps the part inside clip, which lies within 32 bits.
    const auto clampX = [](int64_t x) { return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)); };
    painter.hspan(clampX(x1), clampX(x2), static_cast<int32_t>(y), value);
}

struct EllipseShape {
    int64_t centerX, centerY;
    int64_t radiusX, radiusY;
};

// The outline points of one step, in the order left-below, right-below, left-above, right-above.
void plotFour(Painter& painter, const EllipseShape& shape, int64_t x, int64_t y, const Color& color)
{
    plotWide(painter, shape.centerX - x, shape.centerY + y, color);
    plotWide(painter, shape.centerX + x, shape.centerY + y, color);
    plotWide(painter, shape.centerX - x, shape.centerY - y, color);
    plotWide(painter, shape.centerX + x, shape.centerY - y, color);
}

void spanPair(Painter& painter, const EllipseShape& shape, int64_t x, int64_t y, Pixel16 value)
{
    spanWide(painter, shape.centerX - x, shape.centerX + x, shape.centerY + y, value);
    if (y != 0) {
        spanWide(painter, shape.centerX - x, shape.centerX + x, shape.centerY - y, value);
    }
}

// Midpoint ellipse with decision values scaled by 4. Wide holds the decision values and
// products: 64 bits are plenty for radii below 2^16, larger ones need 128.
template <typename Wide>
void traceEllipse(Painter& painter, const EllipseShape& shape, const Color& color, bool filled)
{
    const Pixel16 value = color.pack();
    const Wide a = shape.radiusX;
    const Wide b = shape.radiusY;
    const Wide a2 = a * a;
    const Wide b2 = b * b;

    // Region 1: from the top and bottom outwards while the slope is shallower than 1. The
    // y >= 0 guard only matters for a 1 x 1 rectangle (both radii 0), where the slope test
    // alone never fails.
    int64_t x = 0;
    int64_t y = shape.radiusY;
    Wide d = a2 + 4 * b2 - 4 * a2 * b;
    Wide e1 = 12 * b2;
    Wide e2 = 12 * b2 - 8 * a2 * b + 8 * a2;
    bool rowChanged = true;
    while (y >= 0 && b2 * x <= a2 * y) {
        if (filled && rowChanged) {
            spanPair(painter, shape, x, y, value);
        } else {
            // On a row already spanned the new end points lengthen the spans by one pixel.
            plotFour(painter, shape, x, y, color);
        }
        if (d < 0) {
            d += e1;
            e1 += 8 * b2;
            e2 += 8 * b2;
            rowChanged = false;
        } else {
            d += e2;
            e1 += 8 * b2;
            e2 += 8 * b2 + 8 * a2;
            y -= 1;
            rowChanged = true;
        }
        x += 1;
    }

    // Region 2: from the left and right ends inwards.
    x = shape.radiusX;
    y = 0;
    d = b2 + 4 * a2 - 4 * b2 * a;
    Wide f1 = 12 * a2;
    Wide f2 = 12 * a2 - 8 * b2 * a + 8 * b2;
    while (b2 * x > a2 * y) {
        if (filled) {
            spanPair(painter, shape, x, y, value);
        } else {
            plotFour(painter, shape, x, y, color);
        }
        if (d < 0) {
            d += f1;
            f1 += 8 * a2;
            f2 += 8 * a2;
        } else {
            d += f2;
            f1 += 8 * a2;
            f2 += 8 * a2 + 8 * b2;
            x -= 1;
        }
        y += 1;
    }
}

// ---- Polygon ------------------------------------------------------------------------------

// Single-precision x step per row of the edge from 'from' to 'to'. A level edge is never
// stepped along (the walk stops first), so it gets 0 rather than a division by zero.
float edgeSlope(const Point& from, const Point& to)
{
    const int64_t dy = int64_t{to.y} - from.y;
    if (dy == 0) {
        return 0.0f;
    }
    return static_cast<float>(int64_t{to.x} - from.x) / static_cast<float>(dy);
}

// trunc(x + 0.5), the sum in double so that it is exact; clamped so that any float converts.
int32_t snapColumn(float x)
{
    const double shifted = static_cast<double>(x) + 0.5;
    if (!(shifted > static_cast<double>(INT32_MIN))) {
        return INT32_MIN;
    }
    if (shifted >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(shifted);
}

// Clipping a quadrilateral to a rectangle gives at most 8 vertices when it is convex. A
// concave or self-intersecting one gives more: a pass over k vertices with m of them inside
// emits m plus at most 2 * min(m, k - m) crossings, at most 3k / 2, so 4 -> 6 -> 9 -> 13 -> 19.
constexpr int QUAD_CLIP_CAPACITY = 20;

} // namespace

// ---- Painter members ----------------------------------------------------------------------

void Painter::drawLine(const Point& p0, const Point& p1, const Color& lineColor)
{
    Point a = p0;
    Point b = p1;
    const Pixel16 value = lineColor.pack();
    if (!clipLine(clip_, a, b)) {
        return;
    }
    // Both ends now lie in clip and every pixel between them inside their bounding box, so the
    // loop writes without further tests. It takes one pixel per step along the major axis (x when
    // the line is wider than it is tall, y otherwise, 45 degrees included) and steps the minor
    // axis when the decision value says so. Decision values in 64 bits: twice the length of a
    // line across a surface near the 32-bit limits does not fit in 32.
    const bool xMajor = absolute(int64_t{b.x} - a.x) > absolute(int64_t{b.y} - a.y);
    auto major = [xMajor](Point& p) -> int32_t& { return xMajor ? p.x : p.y; };
    auto minor = [xMajor](Point& p) -> int32_t& { return xMajor ? p.y : p.x; };
    if (major(a) > major(b)) {
        std::swap(a, b);
    }
    const int32_t step = minor(b) > minor(a) ? 1 : -1;
    const int64_t majorLength = int64_t{major(b)} - major(a);
    const int64_t minorLength = absolute(int64_t{minor(b)} - minor(a));
    int64_t d = 2 * minorLength - majorLength;
    const int64_t straight = 2 * minorLength;
    const int64_t diagonal = 2 * (minorLength - majorLength);
    Point p = a;
    pixelOp(surface->pixelAddress(p.x, p.y), value, alpha);
    while (major(p) < major(b)) {
        major(p) += 1;
        if (d > 0) {
            minor(p) += step;
            d += diagonal;
        } else {
            d += straight;
        }
        pixelOp(surface->pixelAddress(p.x, p.y), value, alpha);
    }
}

void Painter::ellipse(const Rect& rect, const Color& ellipseColor, bool filled)
{
    Rect visible;
    if (!intersect(rect, clip_, visible)) {
        return;
    }
    // The whole shape is traced from the rectangle; plot and hspan clip its pixels.
    const int64_t radiusX = rect.w / 2;
    const int64_t radiusY = rect.h / 2;
    const EllipseShape shape{int64_t{rect.x} + radiusX, int64_t{rect.y} + radiusY, radiusX, radiusY};
    constexpr int64_t LARGEST_64_BIT_RADIUS = (int64_t{1} << 16) - 1;
    if (radiusX <= LARGEST_64_BIT_RADIUS && radiusY <= LARGEST_64_BIT_RADIUS) {
        traceEllipse<int64_t>(*this, shape, ellipseColor, filled);
    } else {
        traceEllipse<Int128>(*this, shape, ellipseColor, filled);
    }
}

void Painter::fillEllipse(const Rect& rect, const Color& ellipseColor)
{
    ellipse(rect, ellipseColor, true);
}

void Painter::drawEllipse(const Rect& rect, const Color& ellipseColor)
{
    ellipse(rect, ellipseColor, false);
}

void Painter::fillConvexPolygon(const Point* points, int32_t count, const Color& polygonColor)
{
    if (points == nullptr || count < 1) {
        return;
    }
    const Pixel16 value = polygonColor.pack();
    const auto next = [count](int32_t i) { return (i + 1) % count; };
    const auto previous = [count](int32_t i) { return (i + count - 1) % count; };

    int32_t top = 0;
    for (int32_t i = 1; i < count; ++i) {
        if (points[i].y < points[top].y || (points[i].y == points[top].y && points[i].x < points[top].x)) {
            top = i;
        }
    }
    int32_t left = top;
    int32_t right = points[next(top)].y == points[top].y ? next(top) : top;
    int32_t leftNext = previous(left);
    int32_t rightNext = next(right);
    float slopeLeft = edgeSlope(points[left], points[leftNext]);
    float slopeRight = edgeSlope(points[right], points[rightNext]);
    float xLeft = static_cast<float>(points[left].x);
    float xRight = static_cast<float>(points[right].x);
    int32_t y = points[top].y;
    const int32_t lastVisibleRow = clip_.bottom();

    // Invariant: points[left].y <= y < points[leftNext].y, and the same on the right. Each row
    // advances y by one and the chains move on when y reaches their next vertex; the walk stops
    // when either chain would run level or upwards. y never passes the lowest vertex.
    while (points[leftNext].y > points[left].y && points[rightNext].y > points[right].y) {
        if (y > lastVisibleRow) {
            return; // the remaining rows lie below clip
        }
        hspan(snapColumn(xLeft), snapColumn(xRight), y, value);
        xLeft += slopeLeft;
        xRight += slopeRight;
        y += 1;
        if (y == points[leftNext].y) {
            left = leftNext;
            leftNext = previous(left);
            slopeLeft = edgeSlope(points[left], points[leftNext]);
        }
        if (y == points[rightNext].y) {
            right = rightNext;
            rightNext = next(right);
            slopeRight = edgeSlope(points[right], points[rightNext]);
        }
    }
    hspan(snapColumn(xLeft), snapColumn(xRight), y, value);
}

void Painter::fillQuad(const Point* points, const Color& quadColor)
{
    if (points == nullptr) {
        return;
    }
    std::array<Point, QUAD_CLIP_CAPACITY> first;
    std::array<Point, QUAD_CLIP_CAPACITY> second;
    std::copy(points, points + 4, first.begin());
    Point* input = first.data();
    Point* output = second.data();
    int count = 4;

    const std::array<std::pair<EdgeKind, int32_t>, 4> edges{{
        {EDGE_TOP, clip_.top()},
        {EDGE_BOTTOM, clip_.bottom()},
        {EDGE_LEFT, clip_.left()},
        {EDGE_RIGHT, clip_.right()},
    }};
    EdgeClipper clipper;
    for (const auto& [kind, coordinate] : edges) {
        clipper.setEdge(kind, coordinate);
        clipper.startPass();
        int written = 0;
        // count + 1 steps: the first vertex is fed again to close the polygon.
        for (int i = 0; i <= count; ++i) {
            written += clipper.clipStep(input[i % count], output + written);
        }
        if (written == 0) {
            return;
        }
        std::swap(input, output);
        count = written;
    }
    fillConvexPolygon(input, count, quadColor);
}

} // namespace swr

#pragma once
// The polygon walk: a projected convex polygon's two boundary chains walked down from its top
// vertex one row at a time, the whole vertex interpolated along each chain, and each row's span
// handed to the span stage (span_shading.h).
//
// Vertex layout on entry: x and y in pixels, z/w squared, 1/w, then each varying divided by w.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "raster/lanes.h"
#include "raster/pixel_snap.h"
#include "raster/render_state.h"
#include "raster/shader.h"
#include "raster/span_reciprocals.h"
#include "raster/vertex_lerp.h"
#include "surface/surface.h"

namespace swr {

// The largest polygon the filler accepts (a clip buffer of 4-float vertices).
constexpr int MAX_POLYGON_VERTICES = 64;

// The rows fillPolygon (polygon_fill.h) draws for this polygon, firstRow <= y < endRow (before any band or row
// limits); false when it draws none.
bool polygonRows(const float* vertices, int count, int vertexSize, int32_t& firstRow, int32_t& endRow);

// Marks a vertex size taken from the render state at run time.
constexpr int ANY_SIZE = -1;

// Polygons whose rows reach this far outside the target come from numerically hostile input.
constexpr int32_t GUARD_BAND = 1 << 16;

// A polygon's vertices snapped to pixels, its top vertex and its row range minY <= y < maxY.
struct SnappedPolygon {
    int32_t px[MAX_POLYGON_VERTICES];
    int32_t py[MAX_POLYGON_VERTICES];
    int top = 0;
    int32_t minY = 0;
    int32_t maxY = 0;
};

// False for a count out of range or a coordinate that is not finite. The top vertex is the one
// with the smallest row, then the smallest column, then the first in order.
inline bool snapPolygon(const float* vertices, int count, int size, SnappedPolygon& polygon)
{
    if (count < 3 || count > MAX_POLYGON_VERTICES) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const float x = vertices[i * size];
        const float y = vertices[i * size + 1];
        if (!std::isfinite(x) || !std::isfinite(y)) {
            return false;
        }
        polygon.px[i] = toPixel(x);
        polygon.py[i] = toPixel(y);
    }
    int top = 0;
    int32_t maxY = polygon.py[0];
    for (int i = 1; i < count; ++i) {
        if (polygon.py[i] < polygon.py[top] || (polygon.py[i] == polygon.py[top] && polygon.px[i] < polygon.px[top])) {
            top = i;
        }
        maxY = std::max(maxY, polygon.py[i]);
    }
    polygon.top = top;
    polygon.minY = polygon.py[top];
    polygon.maxY = maxY;
    return true;
}

// lerpVertex for a vertex size known at compile time, in blocks of four floats, the last block
// ending at the last float (so it may overlap the one before and write a float twice, with the
// same value); a span reading the result with loads of the same blocks then gets it straight from
// the stores.
template <int Size>
inline void lerpFixed(const float* a, const float* b, float* out, float t)
{
    if constexpr (Size >= 4) {
        const F32x4 oneMinusT = broadcast<F32x4>(1.0f - t);
        const F32x4 tLanes = broadcast<F32x4>(t);
        for (int first = 0; first < Size; first += 4) {
            const int at = std::min(first, Size - 4);
            storeLanes(out + at, oneMinusT * loadLanes(a + at) + tLanes * loadLanes(b + at));
        }
    } else {
        lerpVertex(a, b, out, t, Size);
    }
}

// One boundary chain: the edge from vertex start to vertex end, height end - start + 1 rows.
struct Chain {
    int start;
    int end;
    int32_t height = 0;
    double inverseHeight = 0.0;

    void measure(const int32_t* py)
    {
        height = py[end] - py[start] + 1;
        inverseHeight = 1.0 / static_cast<double>(height);
    }
    // How far row y lies down the edge, (y - first row) / height.
    float fraction(int32_t y, const int32_t* py) const { return edgeFraction(y - py[start], height, inverseHeight); }
};

// Walks the polygon's rows and hands each row's span to spans.draw(y, left, right), then calls
// spans.finish(). Size fixes the vertex size at compile time (ANY_SIZE reads it from the state).
template <int Size, typename Spans>
void walkPolygon(const RenderState& state, RowRange rows, const float* vertices, int count, Spans&& spans)
{
    const int size = Size != ANY_SIZE ? Size : state.vertexSize;
    SnappedPolygon polygon;
    if (!snapPolygon(vertices, count, size, polygon)) {
        return;
    }
    const int32_t* px = polygon.px;
    const int32_t* py = polygon.py;
    const int32_t minY = polygon.minY;
    const int32_t maxY = polygon.maxY;
    // Clipped polygons lie within the target up to rounding; anything far outside comes from
    // numerically hostile input and would only cost a long walk over rows that are not drawn.
    if (minY < -GUARD_BAND || maxY > state.colorSurface->height() + GUARD_BAND) {
        return;
    }
    const int32_t rowBegin = std::max(rows.begin, 0);
    const int32_t rowEnd = std::min(rows.end, state.colorSurface->height());
    if (minY >= rowEnd || maxY <= rowBegin) {
        return;
    }

    // Neighbours around the polygon, without a division.
    auto backward = [count](int i) { return i == 0 ? count - 1 : i - 1; };
    auto forward = [count](int i) { return i + 1 == count ? 0 : i + 1; };

    // A horizontal top edge: the backward chain starts at its left end, the forward chain at its
    // right end.
    const int top = polygon.top;
    Chain left{top, backward(top)};
    for (int steps = 0; steps < count - 1 && py[left.start] == py[left.end] && px[left.start] >= px[left.end];
         ++steps) {
        left.start = left.end;
        left.end = backward(left.end);
    }
    Chain right{top, forward(top)};
    for (int steps = 0; steps < count - 1 && py[right.start] == py[right.end] && px[right.start] <= px[right.end];
         ++steps) {
        right.start = right.end;
        right.end = forward(right.end);
    }
    left.measure(py);
    right.measure(py);

    float leftVertex[MAX_VERTEX_OUTPUT_SIZE];
    float rightVertex[MAX_VERTEX_OUTPUT_SIZE];
    // The bottom vertex's row is not drawn.
    const int32_t lastRow = std::min(maxY, rowEnd);
    for (int32_t y = minY; y < lastRow; ++y) {
        // Some vertex lies below y, so each of these loops ends within count steps.
        while (py[left.end] == y) {
            left.start = left.end;
            left.end = backward(left.end);
            left.measure(py);
        }
        while (py[right.end] == y) {
            right.start = right.end;
            right.end = forward(right.end);
            right.measure(py);
        }
        if (y < rowBegin) {
            continue;
        }
        const float leftT = left.fraction(y, py);
        const float rightT = right.fraction(y, py);
        if constexpr (Size != ANY_SIZE) {
            lerpFixed<Size>(vertices + left.start * size, vertices + left.end * size, leftVertex, leftT);
            lerpFixed<Size>(vertices + right.start * size, vertices + right.end * size, rightVertex, rightT);
        } else {
            lerpVertex(vertices + left.start * size, vertices + left.end * size, leftVertex, leftT, size);
            lerpVertex(vertices + right.start * size, vertices + right.end * size, rightVertex, rightT, size);
        }
        spans.draw(y, leftVertex, rightVertex);
    }
    spans.finish();
}

} // namespace swr

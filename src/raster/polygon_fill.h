#pragma once
// Scan conversion of projected convex polygons: two boundary chains walked down from the top
// vertex, half-open spans between them, perspective-correct interpolation, the 16-bit depth test,
// the pixel shader, the alpha test and the blend modes.
//
// Vertex layout on entry: x and y in pixels, z/w squared, 1/w, then each varying divided by w.
#include <cstdint>

#include "raster/render_state.h"
#include "raster/shader.h"
#include "raster/vertex_lerp.h"

namespace swr {

// The largest polygon the filler accepts (a clip buffer of 4-float vertices).
constexpr int MAX_POLYGON_VERTICES = 64;

// vertices: count polygon vertices in clockwise screen order (3 <= count <= MAX_POLYGON_VERTICES).
// Only rows within rows are drawn.
void fillPolygon(const RenderState& state, RowRange rows, const float* vertices, int count);

// The rows fillPolygon draws for this polygon, firstRow <= y < endRow (before any band or row
// limits); false when it draws none.
bool polygonRows(const float* vertices, int count, int vertexSize, int32_t& firstRow, int32_t& endRow);

// Draws the pixels of row y from left's column up to, not including, right's column.
void drawSpan(const RenderState& state, int y, const float* left, const float* right);

} // namespace swr

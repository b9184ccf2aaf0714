#pragma once
// Projection of a shaded vertex ahead of set-up. A triangle wholly inside the view volume reaches
// the walk as its corners' projectVertex results, unchanged by clipping, so the vertex stage
// projects each such vertex once and set-up copies the result into every triangle sharing it.
#include <cstdint>

#include "math/mat4.h"

namespace swr {

// projectVertex (triangle_setup.h) for a vertex whose vertexSize floats are all finite: the same
// vertexSize floats. vertex has MAX_VERTEX_OUTPUT_SIZE floats, those past vertexSize padding with
// any values; projected receives as many (the padding's part is of no use), so that set-up
// copies fixed-size blocks.
void projectFiniteVertex(const Mat4& viewport, int32_t vertexSize, const float* vertex, float* projected);

} // namespace swr

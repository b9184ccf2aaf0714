#include "raster/vertex_projection.h"

#include "raster/lanes.h"
#include "raster/shader.h"

namespace swr {

namespace {

// The position through the viewport matrix with the matrix rows in lanes: lane c is
// ((x * m[c] + y * m[4 + c]) + z * m[8 + c]) + w * m[12 + c], transformVec4's component c.
[[gnu::always_inline]] inline F32x4 mapPosition(const float* m, const float* vertex)
{
    return broadcast<F32x4>(vertex[0]) * loadLanes(m) + broadcast<F32x4>(vertex[1]) * loadLanes(m + 4) +
           broadcast<F32x4>(vertex[2]) * loadLanes(m + 8) + broadcast<F32x4>(vertex[3]) * loadLanes(m + 12);
}

// projectVertex's operations, the position's four sums and the varyings' products four at a time
// (the padding past the vertex's floats is multiplied as well, which costs less than a loop that
// stops at the vertex's size).
// With finite input the only NaNs that can arise are the processor's default NaN (from inf - inf
// or 0 * inf), so the order the compiler picks for an operation's operands cannot change a bit.
void projectLanes(const Mat4& viewport, const float* vertex, float* projected)
{
    const auto mapped = toArray(mapPosition(viewport.m, vertex));
    const float q = 1.0f / mapped[3];
    projected[0] = mapped[0] * q;
    projected[1] = mapped[1] * q;
    projected[2] = (mapped[2] * q) * q;
    projected[3] = q;
    const F32x4 scale = broadcast<F32x4>(q);
    for (int k = 4; k < MAX_VERTEX_OUTPUT_SIZE; k += LANE_WIDTH<F32x4>) {
        storeLanes(projected + k, loadLanes(vertex + k) * scale);
    }
}

} // namespace

void projectFiniteVertex(const Mat4& viewport, int32_t vertexSize, const float* vertex, float* projected)
{
    // Every size takes the same blocks: the floats past vertexSize are padding.
    static_cast<void>(vertexSize);
    projectLanes(viewport, vertex, projected);
}

} // namespace swr

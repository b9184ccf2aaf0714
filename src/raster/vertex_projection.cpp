#include "raster/vertex_projection.h"

#include "raster/lane_memory.h"
#include "raster/shader.h"
#include "raster/triangle_setup.h"

namespace swr {

namespace {

#if defined(__SSE2__)
// The position through the viewport matrix with the matrix rows in lanes: lane c is
// ((x * m[c] + y * m[4 + c]) + z * m[8 + c]) + w * m[12 + c], transformVec4's component c.
template <typename Lane>
[[gnu::always_inline]] inline Lane mapPosition(const float* m, const float* vertex)
{
    return broadcast<Lane>(vertex[0]) * loadLanes<Lane>(m) + broadcast<Lane>(vertex[1]) * loadLanes<Lane>(m + 4) +
           broadcast<Lane>(vertex[2]) * loadLanes<Lane>(m + 8) + broadcast<Lane>(vertex[3]) * loadLanes<Lane>(m + 12);
}

// projectVertex's operations, the position's four sums and the varyings' products four at a time
// (the padding past the vertex's floats is multiplied as well, which costs less than a loop that
// stops at the vertex's size).
// With finite input the only NaNs that can arise are the processor's default NaN (from inf - inf
// or 0 * inf), so the order the compiler picks for an operation's operands cannot change a bit.
template <typename Lane>
void projectLanes(const Mat4& viewport, const float* vertex, float* projected)
{
    constexpr int WIDTH = LANE_WIDTH<Lane>;
    static_assert(WIDTH == 4, "the position takes one vector");
    const auto mapped = toArray(mapPosition<Lane>(viewport.m, vertex));
    const float q = 1.0f / mapped[3];
    projected[0] = mapped[0] * q;
    projected[1] = mapped[1] * q;
    projected[2] = (mapped[2] * q) * q;
    projected[3] = q;
    const Lane scale = broadcast<Lane>(q);
    for (int k = 4; k < MAX_VERTEX_OUTPUT_SIZE; k += WIDTH) {
        storeLanes(loadLanes<Lane>(vertex + k) * scale, projected + k);
    }
}
#endif

} // namespace

void projectFiniteVertex(const Mat4& viewport, int32_t vertexSize, const float* vertex, float* projected)
{
#if defined(__SSE2__)
    static_cast<void>(vertexSize);
    projectLanes<F32x4>(viewport, vertex, projected);
#else
    projectVertex(viewport, vertexSize, vertex, projected);
    for (int k = vertexSize; k < MAX_VERTEX_OUTPUT_SIZE; ++k) {
        projected[k] = vertex[k];
    }
#endif
}

} // namespace swr

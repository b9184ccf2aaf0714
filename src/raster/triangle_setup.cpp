#include "raster/triangle_setup.h"

#include <algorithm>

#include "raster/vertex_projection.h"

namespace swr {

namespace {

// The three corners of a triangle inside the view volume after replayInsideClipping (which only
// turns negative zeros positive, so every float is still finite), through projectFiniteVertex.
// That reads and writes whole padded blocks: zeros after the last corner give its padding a
// value, and each block's padding is overwritten by the next corner.
void projectReplayedTriangle(const TriangleSetup& setup, float* triangle, float* projected)
{
    const int size = setup.vertexSize;
    static_assert(2 * MAX_VERTEX_OUTPUT_SIZE + MAX_VERTEX_OUTPUT_SIZE <= CLIP_BUFFER_FLOATS);
    std::fill_n(triangle + 3 * size, MAX_VERTEX_OUTPUT_SIZE - size, 0.0f);
    for (int k = 0; k < 3; ++k) {
        projectFiniteVertex(setup.viewport, size, triangle + k * size, projected + k * size);
    }
}

} // namespace

int setUpTriangleSlowly(const TriangleSetup& setup, const TriangleCorners& corners, ViewVolumeTest inside,
                       ClipPlane (&planes)[CLIP_PLANE_COUNT], float (&clipBuffers)[2][CLIP_BUFFER_FLOATS],
                       float* projected)
{
    const int size = setup.vertexSize;
    if (inside == ViewVolumeTest::Inside) {
        // Clipping would return the corners unchanged.
        for (int k = 0; k < 3; ++k) {
            projectVertex(setup.viewport, size, corners.shaded[k], projected + k * size);
        }
        return 3;
    }

    float* triangle = clipBuffers[0];
    for (int k = 0; k < 3; ++k) {
        std::copy_n(corners.shaded[k], size, triangle + k * size);
    }
    if (inside == ViewVolumeTest::InsideWithNegativeZero) {
        replayInsideClipping(triangle, size);
        projectReplayedTriangle(setup, triangle, projected);
        return 3;
    }
    float* polygon = triangle;
    float* buffers[2] = {clipBuffers[0], clipBuffers[1]};
    const int count = clipPolygon(planes, buffers, 3, size, polygon);
    if (count < 3) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        projectVertex(setup.viewport, size, polygon + i * size, projected + i * size);
    }
    return count;
}

void projectVertex(const Mat4& viewport, int32_t vertexSize, const float* vertex, float* projected)
{
    // The order of operations is that of mapping the position in place and then multiplying
    // every float by 1/w, z twice.
    const Vec4 mapped = transformVec4(Vec4(vertex[0], vertex[1], vertex[2], vertex[3]), viewport);
    const float q = 1.0f / mapped.w;
    projected[0] = mapped.x * q;
    projected[1] = mapped.y * q;
    projected[2] = (mapped.z * q) * q;
    projected[3] = q;
    for (int k = 4; k < vertexSize; ++k) {
        projected[k] = vertex[k] * q;
    }
}

} // namespace swr

#include "raster/triangle_setup.h"

#include <algorithm>

namespace swr {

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
    float* polygon = triangle;
    int count = 3;
    if (inside == ViewVolumeTest::InsideWithNegativeZero) {
        replayInsideClipping(triangle, size);
    } else {
        float* buffers[2] = {clipBuffers[0], clipBuffers[1]};
        count = clipPolygon(planes, buffers, 3, size, polygon);
        if (count < 3) {
            return 0;
        }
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

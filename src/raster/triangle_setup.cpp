#include "raster/triangle_setup.h"

#include <algorithm>
#include <cstring>

#include "raster/shader.h"

namespace swr {

namespace {

// The corners of a triangle that needs no clipping, projected: copied whole from the vertex
// stage's projection where there is one (the polygon buffer has room for the last copy's
// padding), else projected here.
static_assert(3 * MAX_VERTEX_OUTPUT_SIZE <= CLIP_BUFFER_FLOATS);
void projectInsideCorners(const TriangleSetup& setup, const TriangleCorners& corners, float* projected)
{
    const int size = setup.vertexSize;
    for (int k = 0; k < 3; ++k) {
        if (corners.projected[k] != nullptr) {
            std::memcpy(projected + k * size, corners.projected[k], MAX_VERTEX_OUTPUT_SIZE * sizeof(float));
        } else {
            projectVertex(setup.viewport, size, corners.shaded[k], projected + k * size);
        }
    }
}

} // namespace

int setUpTriangle(const TriangleSetup& setup, const TriangleCorners& corners, ClipPlane (&planes)[CLIP_PLANE_COUNT],
                  float (&clipBuffers)[2][CLIP_BUFFER_FLOATS], float* projected)
{
    const int size = setup.vertexSize;

    // Determinant of the rows (x, y, w): negative for corners running clockwise on screen.
    const float* v0 = corners.shaded[0];
    const float* v1 = corners.shaded[1];
    const float* v2 = corners.shaded[2];
    const float det = (v1[0] * v2[1] - v1[1] * v2[0]) * v0[3] - (v0[0] * v2[1] - v0[1] * v2[0]) * v1[3] -
                      (v0[1] * v1[0] - v0[0] * v1[1]) * v2[3];
    if (!(det < 0.0f)) {
        return 0;
    }

    const ViewVolumeTest inside =
        setup.fastPaths ? combineViewVolume(corners.viewVolume[0], corners.viewVolume[1], corners.viewVolume[2])
                        : ViewVolumeTest::NeedsClipping;
    if (inside == ViewVolumeTest::Inside) {
        // Clipping would return the corners unchanged.
        projectInsideCorners(setup, corners, projected);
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

#pragma once
// Triangle set-up: one triangle of shaded vertices through the back-face test, clipping against
// the view volume, and the perspective division and viewport mapping that make it a polygon for
// the walk.
#include <cstdint>
#include <cstring>

#include "math/mat4.h"
#include "raster/clipper.h"
#include "raster/shader.h"

namespace swr {

struct TriangleSetup {
    const Mat4& viewport;
    int32_t vertexSize;
    // Triangles wholly inside the view volume skip the clipper (the same result, faster).
    bool fastPaths;
};

// One triangle's corners as the vertex cache holds them.
struct TriangleCorners {
    const float* shaded[3];
    // Each corner's testVertexViewVolume result.
    ViewVolumeTest viewVolume[3];
    // Each corner's projectFiniteVertex result where its viewVolume is Inside (null where the
    // caller has none: set-up then projects the corner itself).
    const float* projected[3];
};

// Determinant of the rows (x, y, w) negative: the corners run clockwise on screen.
inline bool isFrontFacing(const float* const (&corners)[3])
{
    const float* v0 = corners[0];
    const float* v1 = corners[1];
    const float* v2 = corners[2];
    const float det = (v1[0] * v2[1] - v1[1] * v2[0]) * v0[3] - (v0[0] * v2[1] - v0[1] * v2[0]) * v1[3] -
                      (v0[1] * v1[0] - v0[0] * v1[1]) * v2[3];
    return det < 0.0f;
}

// setUpTriangle for a front-facing triangle that is not wholly inside with its corners projected
// ahead: clipping, the replay of clipping for negative zeros, and projection here.
int setUpTriangleSlowly(const TriangleSetup& setup, const TriangleCorners& corners, ViewVolumeTest inside,
                       ClipPlane (&planes)[CLIP_PLANE_COUNT], float (&clipBuffers)[2][CLIP_BUFFER_FLOATS],
                       float* projected);

// Returns the number of polygon vertices to fill (0 when nothing is left), written to projected,
// which holds CLIP_BUFFER_FLOATS floats. planes and clipBuffers are the caller's working storage.
// Inline: most triangles of a model are back-facing or wholly inside, and for those the work is a
// determinant and three fixed-size copies.
inline int setUpTriangle(const TriangleSetup& setup, const TriangleCorners& corners,
                         ClipPlane (&planes)[CLIP_PLANE_COUNT], float (&clipBuffers)[2][CLIP_BUFFER_FLOATS],
                         float* projected)
{
    if (!isFrontFacing(corners.shaded)) {
        return 0;
    }
    const ViewVolumeTest inside =
        setup.fastPaths ? combineViewVolume(corners.viewVolume[0], corners.viewVolume[1], corners.viewVolume[2])
                        : ViewVolumeTest::NeedsClipping;
    if (inside == ViewVolumeTest::Inside && corners.projected[0] != nullptr && corners.projected[1] != nullptr &&
        corners.projected[2] != nullptr) {
        // Clipping would return the corners unchanged. Whole blocks are copied (the last one's
        // padding lands in the polygon buffer's spare room).
        static_assert(3 * MAX_VERTEX_OUTPUT_SIZE <= CLIP_BUFFER_FLOATS);
        for (int k = 0; k < 3; ++k) {
            std::memcpy(projected + k * setup.vertexSize, corners.projected[k], MAX_VERTEX_OUTPUT_SIZE * sizeof(float));
        }
        return 3;
    }
    return setUpTriangleSlowly(setup, corners, inside, planes, clipBuffers, projected);
}

// Perspective division and viewport mapping of one clipped vertex: x, y become pixels, z becomes
// z/w squared (so that z/w comes back after the per-pixel multiplication by w), float 3 carries
// 1/w and the varyings are divided by w for perspective-correct interpolation.
void projectVertex(const Mat4& viewport, int32_t vertexSize, const float* vertex, float* projected);

} // namespace swr

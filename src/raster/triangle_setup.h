#pragma once
// Triangle set-up: one triangle of shaded vertices through the back-face test, clipping against
// the view volume, and the perspective division and viewport mapping that make it a polygon for
// the walk.
#include <cstdint>

#include "math/mat4.h"
#include "raster/clipper.h"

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

// Returns the number of polygon vertices to fill (0 when nothing is left), written to projected,
// which holds CLIP_BUFFER_FLOATS floats. planes and clipBuffers are the caller's working storage.
int setUpTriangle(const TriangleSetup& setup, const TriangleCorners& corners, ClipPlane (&planes)[CLIP_PLANE_COUNT],
                  float (&clipBuffers)[2][CLIP_BUFFER_FLOATS], float* projected);

// Perspective division and viewport mapping of one clipped vertex: x, y become pixels, z becomes
// z/w squared (so that z/w comes back after the per-pixel multiplication by w), float 3 carries
// 1/w and the varyings are divided by w for perspective-correct interpolation.
void projectVertex(const Mat4& viewport, int32_t vertexSize, const float* vertex, float* projected);

} // namespace swr

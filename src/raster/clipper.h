#pragma once
// Streaming Sutherland-Hodgman clipping of polygons against the planes of the view volume, in
// homogeneous clip space. A vertex is inside a plane (a, b, c, d) when a*x + b*y + c*z + d*w >= 0.
#include <cstdint>

#include "math/vec.h"

namespace swr {

constexpr int CLIP_PLANE_COUNT = 6;
// Each clip buffer holds this many floats; a vertex occupies vertexOutputSize of them.
constexpr int CLIP_BUFFER_FLOATS = 256;

// One plane with the state of the clipper while a polygon streams through it.
struct ClipPlane {
    Vec4 plane{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4 previousPosition{0.0f, 0.0f, 0.0f, 0.0f};
    float previousDistance = 0.0f;
    uint8_t previousInside = 0;
    uint8_t firstVertex = 1;
};

// The view volume x, y in [-w, w], z in [0, w]: left, right, bottom, top, near, far.
void setViewVolumePlanes(ClipPlane (&planes)[CLIP_PLANE_COUNT]);

void resetClipPlane(ClipPlane& plane);

// Feeds the next polygon vertex's clip-space position. Writes 0, 1 or 2 interpolation parameters,
// each measured from the previous vertex toward this one (0 = the previous vertex itself), and
// returns how many.
int clipPlaneStep(ClipPlane& plane, const float* position, float* parameters);

// A shortcut for triangles wholly inside the view volume of setViewVolumePlanes, which
// clipPolygon would hand back as the same three vertices in the same order.
enum class ViewVolumeTest : uint8_t {
    NeedsClipping,          // a corner outside a plane, or a float that is not finite
    Inside,                 // clipping would return the corners bit for bit
    InsideWithNegativeZero, // inside, but clipping may turn negative zeros positive
};

// Tests the triangle whose corners (vertexSize floats each) are given.
ViewVolumeTest testViewVolume(const float* const corners[3], int vertexSize);

// The same test for one vertex. A triangle's result follows from its corners' (combineViewVolume),
// so the vertex cache tests each shaded vertex once instead of once per triangle that shares it.
ViewVolumeTest testVertexViewVolume(const float* vertex, int vertexSize);
// The same for a vertex held in MAX_VERTEX_OUTPUT_SIZE floats, those past its size +0 (which
// change no verdict); a fixed length scans faster.
ViewVolumeTest testPaddedVertexViewVolume(const float* vertex);
inline ViewVolumeTest combineViewVolume(ViewVolumeTest a, ViewVolumeTest b, ViewVolumeTest c)
{
    if (a == ViewVolumeTest::NeedsClipping || b == ViewVolumeTest::NeedsClipping ||
        c == ViewVolumeTest::NeedsClipping) {
        return ViewVolumeTest::NeedsClipping;
    }
    if (a == ViewVolumeTest::InsideWithNegativeZero || b == ViewVolumeTest::InsideWithNegativeZero ||
        c == ViewVolumeTest::InsideWithNegativeZero) {
        return ViewVolumeTest::InsideWithNegativeZero;
    }
    return ViewVolumeTest::Inside;
}

// For a triangle that tested InsideWithNegativeZero, held as three consecutive vertices: turns it
// in place into exactly what clipPolygon would return.
void replayInsideClipping(float* triangle, int vertexSize);

// Clips the polygon of count vertices (vertexSize floats each) held in buffers[0] against every
// plane in order. The buffers are used alternately; returns the number of vertices left (0 when
// fewer than 3 remain) and sets result to the buffer that holds them.
int clipPolygon(ClipPlane (&planes)[CLIP_PLANE_COUNT], float* buffers[2], int count, int vertexSize,
                float*& result);

} // namespace swr

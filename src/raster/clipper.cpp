#include "raster/clipper.h"

#include <cstring>

#include "math/scalar.h"
#include "raster/lanes.h"
#include "raster/shader.h"
#include "raster/vertex_lerp.h"

namespace swr {

void setViewVolumePlanes(ClipPlane (&planes)[CLIP_PLANE_COUNT])
{
    static const Vec4 viewVolume[CLIP_PLANE_COUNT] = {
        Vec4(1.0f, 0.0f, 0.0f, 1.0f),  // left:   x >= -w
        Vec4(-1.0f, 0.0f, 0.0f, 1.0f), // right:  x <= w
        Vec4(0.0f, 1.0f, 0.0f, 1.0f),  // bottom: y >= -w
        Vec4(0.0f, -1.0f, 0.0f, 1.0f), // top:    y <= w
        Vec4(0.0f, 0.0f, 1.0f, 0.0f),  // near:   z >= 0
        Vec4(0.0f, 0.0f, -1.0f, 1.0f), // far:    z <= w
    };
    for (int p = 0; p < CLIP_PLANE_COUNT; ++p) {
        planes[p] = ClipPlane();
        planes[p].plane = viewVolume[p];
    }
}

void resetClipPlane(ClipPlane& plane)
{
    plane.firstVertex = 1;
}

int clipPlaneStep(ClipPlane& plane, const float* position, float* parameters)
{
    // The full four-term dot product, zero coefficients included: a non-finite coordinate must
    // make the distance NaN (outside) exactly as the plain formula does.
    const Vec4 p(position[0], position[1], position[2], position[3]);
    const float distance = dot(plane.plane, p);
    const bool inside = distance >= 0.0f;

    int count = 0;
    if (!plane.firstVertex) {
        if (plane.previousInside) {
            parameters[count++] = 0.0f;
        }
        if (plane.previousInside != static_cast<uint8_t>(inside)) {
            const float denominator = plane.previousDistance - distance;
            if (!isNearZero(denominator)) {
                parameters[count++] = plane.previousDistance / denominator;
            }
        }
    }
    plane.previousPosition = p;
    plane.previousDistance = distance;
    plane.previousInside = inside ? 1 : 0;
    plane.firstVertex = 0;
    return count;
}

namespace {

inline bool isNegativeZero(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits == 0x80000000u;
}

// Inlined into both entry points, so that the padded one scans a constant number of floats.
[[gnu::always_inline]] inline ViewVolumeTest testVertex(const float* vertex, int vertexSize)
{
    // One pass over the bit patterns, written as OR reductions so that it vectorises: adding
    // 2^23 to the exponent bits carries into bit 31 exactly when they are all ones (infinity or
    // NaN); 0x80000000 is negative zero.
    uint32_t nonFinite = 0;
    uint32_t negativeZeros = 0;
    int i = 0;
#if SWR_LANES_SSE2
    // Four floats at a time (the same bit operations lane by lane), then the rest one by one.
    __m128i nonFiniteLanes = _mm_setzero_si128();
    __m128i negativeZeroLanes = _mm_setzero_si128();
    for (; i + 4 <= vertexSize; i += 4) {
        const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vertex + i));
        nonFiniteLanes = _mm_or_si128(
            nonFiniteLanes, _mm_add_epi32(_mm_and_si128(bits, _mm_set1_epi32(0x7F800000)), _mm_set1_epi32(0x00800000)));
        negativeZeroLanes = _mm_or_si128(
            negativeZeroLanes, _mm_cmpeq_epi32(bits, _mm_set1_epi32(static_cast<int32_t>(0x80000000u))));
    }
    nonFinite = _mm_movemask_ps(_mm_castsi128_ps(nonFiniteLanes)) != 0 ? 0x80000000u : 0u;
    negativeZeros = _mm_movemask_ps(_mm_castsi128_ps(negativeZeroLanes)) != 0 ? 1u : 0u;
#endif
    for (; i < vertexSize; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &vertex[i], sizeof(bits));
        nonFinite |= (bits & 0x7F800000u) + 0x00800000u;
        negativeZeros |= static_cast<uint32_t>(bits == 0x80000000u);
    }
    if ((nonFinite & 0x80000000u) != 0) {
        return ViewVolumeTest::NeedsClipping;
    }
    // With finite coordinates the plane distances a*x + b*y + c*z + d*w of the view volume's
    // coefficients (0 and +-1) come out as these sums and differences, up to the sign of a zero,
    // which does not change the inside test.
    const float x = vertex[0], y = vertex[1], z = vertex[2], w = vertex[3];
    if (!(x + w >= 0.0f && w - x >= 0.0f && y + w >= 0.0f && w - y >= 0.0f && z >= 0.0f && w - z >= 0.0f)) {
        return ViewVolumeTest::NeedsClipping;
    }
    return negativeZeros != 0 ? ViewVolumeTest::InsideWithNegativeZero : ViewVolumeTest::Inside;
}

} // namespace

ViewVolumeTest testVertexViewVolume(const float* vertex, int vertexSize)
{
    return testVertex(vertex, vertexSize);
}

ViewVolumeTest testPaddedVertexViewVolume(const float* vertex)
{
    return testVertex(vertex, MAX_VERTEX_OUTPUT_SIZE);
}

ViewVolumeTest testViewVolume(const float* const corners[3], int vertexSize)
{
    return combineViewVolume(testVertexViewVolume(corners[0], vertexSize), testVertexViewVolume(corners[1], vertexSize),
                             testVertexViewVolume(corners[2], vertexSize));
}

void replayInsideClipping(float* triangle, int vertexSize)
{
    // Each plane pass re-emits every vertex as (1 - 0) * a + 0 * b with b the next vertex, float by
    // float. For finite values that is a itself, except that a negative zero turns positive when
    // the matching float of b is positive, so only floats with a negative zero at some corner are
    // worth replaying through the six passes.
    const float oneMinusT = 1.0f - 0.0f;
    const float t = 0.0f;
    for (int i = 0; i < vertexSize; ++i) {
        float corner[3] = {triangle[i], triangle[vertexSize + i], triangle[2 * vertexSize + i]};
        if (!(isNegativeZero(corner[0]) || isNegativeZero(corner[1]) || isNegativeZero(corner[2]))) {
            continue;
        }
        for (int pass = 0; pass < CLIP_PLANE_COUNT; ++pass) {
            const float emitted[3] = {oneMinusT * corner[0] + t * corner[1], oneMinusT * corner[1] + t * corner[2],
                                      oneMinusT * corner[2] + t * corner[0]};
            corner[0] = emitted[0];
            corner[1] = emitted[1];
            corner[2] = emitted[2];
        }
        triangle[i] = corner[0];
        triangle[vertexSize + i] = corner[1];
        triangle[2 * vertexSize + i] = corner[2];
    }
}

int clipPolygon(ClipPlane (&planes)[CLIP_PLANE_COUNT], float* buffers[2], int count, int vertexSize,
                float*& result)
{
    // Each plane step appends at most two vertices; stop short of overrunning a buffer (only
    // numerically hostile input can get near it: a clipped triangle has at most 9 vertices).
    const int capacity = CLIP_BUFFER_FLOATS / vertexSize;
    float* input = buffers[0];
    float* output = buffers[1];
    for (ClipPlane& plane : planes) {
        resetClipPlane(plane);
        int outputCount = 0;
        const float* previous = nullptr;
        for (int h = 0; h <= count; ++h) {
            const float* current = input + (h % count) * vertexSize;
            float parameters[2];
            const int emitted = clipPlaneStep(plane, current, parameters);
            if (outputCount + emitted > capacity) {
                return 0;
            }
            for (int k = 0; k < emitted; ++k) {
                lerpVertex(previous, current, output + outputCount * vertexSize, parameters[k], vertexSize);
                ++outputCount;
            }
            previous = current;
        }
        float* swap = input;
        input = output;
        output = swap;
        count = outputCount;
        if (count < 3) {
            return 0;
        }
    }
    result = input;
    return count;
}

} // namespace swr

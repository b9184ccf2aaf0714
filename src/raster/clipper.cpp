#include "raster/clipper.h"

#include <cstring>

#include "math/scalar.h"
#include "raster/polygon_fill.h"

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

bool clipTriangleInsideViewVolume(float* triangle, int vertexSize)
{
    const int floats = 3 * vertexSize;
    bool finite = true;
    bool negativeZero = false;
    for (int i = 0; i < floats; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &triangle[i], sizeof(bits));
        finite &= (bits & 0x7F800000u) != 0x7F800000u; // exponent all ones: infinity or NaN
        negativeZero |= bits == 0x80000000u;
    }
    if (!finite) {
        return false;
    }
    // With finite coordinates the plane distances a*x + b*y + c*z + d*w of the view volume's
    // coefficients (0 and +-1) come out as these sums and differences, up to the sign of a zero,
    // which does not change the inside test.
    for (int k = 0; k < 3; ++k) {
        const float* p = triangle + k * vertexSize;
        const float x = p[0], y = p[1], z = p[2], w = p[3];
        if (!(x + w >= 0.0f && w - x >= 0.0f && y + w >= 0.0f && w - y >= 0.0f && z >= 0.0f && w - z >= 0.0f)) {
            return false;
        }
    }
    // Each plane pass re-emits every vertex as (1 - 0) * a + 0 * b with b the next vertex. For
    // finite values that is a itself, except that a negative zero turns positive when the
    // matching float of b is positive: only then are the six passes worth replaying.
    if (negativeZero) {
        float passes[2][3 * MAX_VERTEX_OUTPUT_SIZE];
        float* input = triangle;
        for (int pass = 0; pass < CLIP_PLANE_COUNT; ++pass) {
            float* output = passes[pass % 2];
            for (int k = 0; k < 3; ++k) {
                lerpVertex(input + k * vertexSize, input + ((k + 1) % 3) * vertexSize, output + k * vertexSize, 0.0f,
                           vertexSize);
            }
            input = output;
        }
        std::memcpy(triangle, input, sizeof(float) * static_cast<size_t>(floats));
    }
    return true;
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

#pragma once
// Interpolation between two whole vertices, shared by the clipper (new vertices on the planes)
// and the polygon walk (the edge vertex of each row).

namespace swr {

// out[i] = (1 - t) * a[i] + t * b[i] for i < count, with 1 - t rounded once.
inline void lerpVertex(const float* a, const float* b, float* out, float t, int count)
{
    const float oneMinusT = 1.0f - t;
    for (int i = 0; i < count; ++i) {
        out[i] = oneMinusT * a[i] + t * b[i];
    }
}

} // namespace swr

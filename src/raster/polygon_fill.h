#pragma once
// Scan conversion of projected convex polygons: two boundary chains walked down from the top
// vertex, half-open spans between them, perspective-correct interpolation, the 16-bit depth test,
// the pixel shader, the alpha test and the blend modes.
//
// Vertex layout on entry: x and y in pixels, z/w squared, 1/w, then each varying divided by w.
#include <cstdint>

#include "raster/shader.h"

namespace swr {

class Surface;

// Everything the pixel writer needs from the device for one draw.
struct FillTarget {
    Surface* colorSurface = nullptr;
    Surface* depthSurface = nullptr;
    const PixelShader* pixelShader = nullptr;
    int32_t vertexSize = 0;
    uint8_t alphaTest = 0;
    int32_t blendMode = 0;
    uint8_t srcFactor = 31;
    uint8_t dstFactor = 0;
    // Rows drawn: rowBegin <= y < rowEnd (the whole height for the device's own draws).
    int32_t rowBegin = 0;
    int32_t rowEnd = 0;
    // Allows compiled-in variants for known shaders; they give the same pixels as the general
    // path and exist only for speed (tests switch them off to compare).
    bool fastPaths = true;
};

// The largest polygon the filler accepts (a clip buffer of 4-float vertices).
constexpr int MAX_POLYGON_VERTICES = 64;

// out[i] = (1 - t) * a[i] + t * b[i] for i < count, with 1 - t rounded once.
inline void lerpVertex(const float* a, const float* b, float* out, float t, int count)
{
    const float oneMinusT = 1.0f - t;
    for (int i = 0; i < count; ++i) {
        out[i] = oneMinusT * a[i] + t * b[i];
    }
}

// vertices: count polygon vertices in clockwise screen order (3 <= count <= MAX_POLYGON_VERTICES).
void fillPolygon(const FillTarget& target, const float* vertices, int count);

// The rows fillPolygon draws for this polygon, firstRow <= y < endRow (before any band or row
// limits); false when it draws none.
bool polygonRows(const float* vertices, int count, int vertexSize, int32_t& firstRow, int32_t& endRow);

// Draws the pixels of row y from left's column up to, not including, right's column.
void drawSpan(const FillTarget& target, int y, const float* left, const float* right);

} // namespace swr

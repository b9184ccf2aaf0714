#include "raster/polygon_fill.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "raster/float_convert.h"
#include "raster/phong_shaders.h"
#include "raster/phong_span.h"
#include "surface/surface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace swr {

namespace {

// Pixel snapping: v + 0.5 truncated toward zero. Coordinates that reach the filler are small;
// NaN and huge values are pinned far outside the target so the conversion stays defined and
// the range checks below reject them.
constexpr int32_t PIXEL_LIMIT = 1 << 28;
constexpr int32_t GUARD_BAND = 1 << 16;

inline int32_t toPixel(float v)
{
    const float shifted = v + 0.5f;
    if (!(shifted > -static_cast<float>(PIXEL_LIMIT))) {
        return -PIXEL_LIMIT;
    }
    if (shifted > static_cast<float>(PIXEL_LIMIT)) {
        return PIXEL_LIMIT;
    }
    return static_cast<int32_t>(shifted);
}

// Marks a template parameter as "taken from the render state at run time".
constexpr int ANY = -1;

inline Pixel16 blendPixel(BlendMode blendMode, uint8_t srcFactor, uint8_t dstFactor, Pixel16 source,
                          Pixel16 destination)
{
    if (blendMode == BlendMode::Replace) {
        return static_cast<Pixel16>(source & 0x7FFF);
    }
    const uint32_t sr = (source >> 10) & 31, sg = (source >> 5) & 31, sb = source & 31;
    const uint32_t dr = (destination >> 10) & 31, dg = (destination >> 5) & 31, db = destination & 31;
    switch (blendMode) {
    case BlendMode::Weighted: {
        // Factors summing above 31 would carry into the neighbouring channel: limit each to 31.
        const uint32_t r = std::min<uint32_t>((sr * srcFactor + dr * dstFactor) / 31, 31);
        const uint32_t g = std::min<uint32_t>((sg * srcFactor + dg * dstFactor) / 31, 31);
        const uint32_t b = std::min<uint32_t>((sb * srcFactor + db * dstFactor) / 31, 31);
        return static_cast<Pixel16>(r << 10 | g << 5 | b);
    }
    case BlendMode::Additive: {
        const uint32_t r = std::min<uint32_t>(sr * srcFactor / 31 + dr, 31);
        const uint32_t g = std::min<uint32_t>(sg * srcFactor / 31 + dg, 31);
        const uint32_t b = std::min<uint32_t>(sb * srcFactor / 31 + db, 31);
        return static_cast<Pixel16>(r << 10 | g << 5 | b);
    }
    default:
        return destination;
    }
}

// Shading through the interface, or straight into a known shader's code (same arithmetic, no
// indirect call per pixel).
template <typename Shader>
inline Color& shadeWith(const PixelShader* shader, Color& out, const float* in)
{
    if constexpr (std::is_same_v<Shader, PixelShader>) {
        return shader->shade(out, in);
    } else {
        return static_cast<const Shader*>(shader)->shadePixel(out, in);
    }
}

// The pixels of a span that lie on the surface, x <= pixel < end, skipped pixels after its left
// end, and the reciprocal that spreads the span's values over its pixels.
struct SpanPixels {
    int32_t x;
    int32_t end;
    int32_t skipped;
    float inverse;
};

// False when the span has no pixel on the surface.
inline bool locateSpan(const RenderState& target, const float* left, const float* right, SpanPixels& span)
{
    const int32_t xa = toPixel(left[0]);
    const int32_t xb = toPixel(right[0]);
    if (xb <= xa) {
        return false;
    }
    // The step divides by the pixel count plus one, so the last pixel stays short of the
    // right end's values, as along the edges.
    span.inverse = 1.0f / static_cast<float>(static_cast<int64_t>(xb) - xa + 1);
    // Confine the span to the surface. Clipping keeps real spans inside; only numerically
    // hostile geometry gets here, so entering late need not reproduce the stepping exactly.
    span.x = std::max(xa, 0);
    span.end = std::min(xb, target.colorSurface->width());
    span.skipped = span.x - xa;
    return span.x < span.end;
}

// The span loop. Size and Blend fix the vertex size and blend mode at compile time (ANY reads
// them from the target), so the common case runs without per-pixel decisions and its fixed-length
// loops over the interpolated floats compile to vector instructions; every lane still performs
// the same single-precision operations in the same order.
template <typename Shader, int Size, int Blend>
void drawSpanWith(const RenderState& target, int y, const float* left, const float* right)
{
    SpanPixels span;
    if (!locateSpan(target, left, right, span)) {
        return;
    }
    const int size = Size != ANY ? Size : target.vertexSize;
    const BlendMode blendMode = Blend != ANY ? static_cast<BlendMode>(Blend) : target.blendMode;

    float current[MAX_VERTEX_OUTPUT_SIZE] = {};
    float step[MAX_VERTEX_OUTPUT_SIZE] = {};
    for (int k = 2; k < size; ++k) {
        current[k] = left[k];
        step[k] = (right[k] - left[k]) * span.inverse;
    }
    if (span.skipped > 0) {
        const float skipped = static_cast<float>(span.skipped);
        for (int k = 2; k < size; ++k) {
            current[k] += step[k] * skipped;
        }
    }

    float input[PIXEL_SHADER_INPUT_SIZE] = {};
    const int varyings = size - 4;
    Pixel16* colorPixel = target.colorSurface->pixelAddress(span.x, y);
    Pixel16* depthPixel = target.depthSurface->pixelAddress(span.x, y);
    for (int32_t x = span.x; x < span.end; ++x, ++colorPixel, ++depthPixel) {
        const float w = 1.0f / current[3];
        const float z = current[2] * w;
        const uint16_t depth = truncateToLow16(65535.0f * z);
        // Depth is tested before shading: hidden pixels cost no shader call.
        if (*depthPixel >= depth) {
            for (int k = 0; k < varyings; ++k) {
                input[k] = w * current[4 + k];
            }
            Color shaded;
            shadeWith<Shader>(target.pixelShader, shaded, input);
            const Pixel16 packed = shaded.pack();
            if (!(target.alphaTest && (packed & 0x8000) == 0)) {
                *colorPixel = blendPixel(blendMode, target.srcFactor, target.dstFactor, packed, *colorPixel);
                *depthPixel = depth;
            }
        }
        for (int k = 2; k < size; ++k) {
            current[k] += step[k];
        }
    }
}

// The spans of a polygon drawn one pixel at a time.
template <typename Shader, int Size, int Blend>
struct OnePixelSpans {
    const RenderState& target;

    void draw(int y, const float* left, const float* right) { drawSpanWith<Shader, Size, Blend>(target, y, left, right); }
    void finish() {}
};

// The spans of a polygon with the demo's shaders, four pixels at a time.
struct PhongSpans {
    const RenderState& target;
    PhongSpanBatch batch{target};

    void draw(int y, const float* left, const float* right)
    {
        SpanPixels span;
        if (locateSpan(target, left, right, span)) {
            batch.drawSpan(y, span.x, span.end, left, right, span.inverse, span.skipped);
        }
    }
    void finish() { batch.finish(); }
};

// lerpVertex for a vertex size known at compile time. With SSE2 it works in blocks of four
// floats, the last block ending at the last float (so it may overlap the one before and write a
// float twice, with the same value); a span reading the result with loads of the same blocks
// then gets it straight from the stores.
template <int Size>
inline void lerpFixed(const float* a, const float* b, float* out, float t)
{
#if defined(__SSE2__)
    if constexpr (Size >= 4) {
        const __m128 oneMinusT = _mm_set1_ps(1.0f - t);
        const __m128 tVector = _mm_set1_ps(t);
        for (int first = 0; first < Size; first += 4) {
            const int at = std::min(first, Size - 4);
            _mm_storeu_ps(out + at, _mm_add_ps(_mm_mul_ps(oneMinusT, _mm_loadu_ps(a + at)),
                                               _mm_mul_ps(tVector, _mm_loadu_ps(b + at))));
        }
        return;
    }
#endif
    lerpVertex(a, b, out, t, Size);
}

// One boundary chain: the edge from vertex start to vertex end, height end - start + 1 rows.
struct Chain {
    int start;
    int end;
    int32_t height;
};

// Walks the polygon's rows and hands each row's span to spans.draw, then calls spans.finish.
template <int Size, typename Spans>
void walkPolygon(const RenderState& target, RowRange rows, const float* vertices, int count, Spans&& spans)
{
    if (count < 3 || count > MAX_POLYGON_VERTICES) {
        return;
    }
    const int size = Size != ANY ? Size : target.vertexSize;
    int32_t px[MAX_POLYGON_VERTICES];
    int32_t py[MAX_POLYGON_VERTICES];
    for (int i = 0; i < count; ++i) {
        const float x = vertices[i * size];
        const float y = vertices[i * size + 1];
        if (!std::isfinite(x) || !std::isfinite(y)) {
            return;
        }
        px[i] = toPixel(x);
        py[i] = toPixel(y);
    }

    // Top vertex: smallest row, then smallest column, then first in order.
    int top = 0;
    int32_t maxY = py[0];
    for (int i = 1; i < count; ++i) {
        if (py[i] < py[top] || (py[i] == py[top] && px[i] < px[top])) {
            top = i;
        }
        maxY = std::max(maxY, py[i]);
    }
    const int32_t minY = py[top];
    // Clipped polygons lie within the target up to rounding; anything far outside comes from
    // numerically hostile input and would only cost a long walk over rows that are not drawn.
    if (minY < -GUARD_BAND || maxY > target.colorSurface->height() + GUARD_BAND) {
        return;
    }
    const int32_t rowBegin = std::max(rows.begin, 0);
    const int32_t rowEnd = std::min(rows.end, target.colorSurface->height());
    if (minY >= rowEnd || maxY <= rowBegin) {
        return;
    }

    auto backward = [count](int i) { return (i + count - 1) % count; };
    auto forward = [count](int i) { return (i + 1) % count; };

    // A horizontal top edge: the backward chain starts at its left end, the forward chain at its
    // right end.
    Chain left{top, backward(top), 0};
    for (int steps = 0; steps < count - 1 && py[left.start] == py[left.end] && px[left.start] >= px[left.end];
         ++steps) {
        left.start = left.end;
        left.end = backward(left.end);
    }
    Chain right{top, forward(top), 0};
    for (int steps = 0; steps < count - 1 && py[right.start] == py[right.end] && px[right.start] <= px[right.end];
         ++steps) {
        right.start = right.end;
        right.end = forward(right.end);
    }
    left.height = py[left.end] - py[left.start] + 1;
    right.height = py[right.end] - py[right.start] + 1;

    float leftVertex[MAX_VERTEX_OUTPUT_SIZE];
    float rightVertex[MAX_VERTEX_OUTPUT_SIZE];
    // The bottom vertex's row is not drawn.
    const int32_t lastRow = std::min(maxY, rowEnd);
    for (int32_t y = minY; y < lastRow; ++y) {
        // Some vertex lies below y, so each of these loops ends within count steps.
        while (py[left.end] == y) {
            left.start = left.end;
            left.end = backward(left.end);
            left.height = py[left.end] - py[left.start] + 1;
        }
        while (py[right.end] == y) {
            right.start = right.end;
            right.end = forward(right.end);
            right.height = py[right.end] - py[right.start] + 1;
        }
        if (y < rowBegin) {
            continue;
        }
        const float leftT = static_cast<float>(y - py[left.start]) / static_cast<float>(left.height);
        const float rightT = static_cast<float>(y - py[right.start]) / static_cast<float>(right.height);
        if constexpr (Size != ANY) {
            lerpFixed<Size>(vertices + left.start * size, vertices + left.end * size, leftVertex, leftT);
            lerpFixed<Size>(vertices + right.start * size, vertices + right.end * size, rightVertex, rightT);
        } else {
            lerpVertex(vertices + left.start * size, vertices + left.end * size, leftVertex, leftT, size);
            lerpVertex(vertices + right.start * size, vertices + right.end * size, rightVertex, rightT, size);
        }
        spans.draw(y, leftVertex, rightVertex);
    }
    spans.finish();
}

bool isPhongFastPath(const RenderState& target)
{
    return target.fastPaths && target.blendMode == BlendMode::Replace && target.vertexSize == PhongVertexShader::OUTPUT_SIZE &&
           typeid(*target.pixelShader) == typeid(PhongPixelShader);
}

} // namespace

bool polygonRows(const float* vertices, int count, int vertexSize, int32_t& firstRow, int32_t& endRow)
{
    if (count < 3 || count > MAX_POLYGON_VERTICES) {
        return false;
    }
    int32_t minY = 0;
    int32_t maxY = 0;
    for (int i = 0; i < count; ++i) {
        const float x = vertices[i * vertexSize];
        const float y = vertices[i * vertexSize + 1];
        if (!std::isfinite(x) || !std::isfinite(y)) {
            return false;
        }
        const int32_t row = toPixel(y);
        minY = i == 0 ? row : std::min(minY, row);
        maxY = i == 0 ? row : std::max(maxY, row);
    }
    firstRow = minY;
    endRow = maxY;
    return minY < maxY;
}

void drawSpan(const RenderState& target, int y, const float* left, const float* right)
{
    drawSpanWith<PixelShader, ANY, ANY>(target, y, left, right);
}

void fillPolygon(const RenderState& target, RowRange rows, const float* vertices, int count)
{
    constexpr int phongSize = PhongVertexShader::OUTPUT_SIZE;
    if (!isPhongFastPath(target)) {
        walkPolygon<ANY>(target, rows, vertices, count, OnePixelSpans<PixelShader, ANY, ANY>{target});
    } else if (hasFourPixelPhongSpan()) {
        walkPolygon<phongSize>(target, rows, vertices, count, PhongSpans{target});
    } else {
        walkPolygon<phongSize>(target, rows, vertices, count, OnePixelSpans<PhongPixelShader, phongSize, 0>{target});
    }
}

} // namespace swr

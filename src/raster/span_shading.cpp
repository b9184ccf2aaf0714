/*
 * Draws one row's span a pixel at a time through the PixelShader interface: locateSpan confines it
 * to the surface, startSpan gives each interpolated float its start and step, and each pixel is
 * depth-tested before shading, then alpha-tested and blended.
 */
#include "raster/span_shading.h"

namespace swr {

void drawSpan(const RenderState& state, int y, const float* left, const float* right)
{
    SpanPixels span;
    if (!locateSpan(*state.colorSurface, left, right, span)) {
        return;
    }
    const int size = state.vertexSize;
    float current[MAX_VERTEX_OUTPUT_SIZE] = {};
    float step[MAX_VERTEX_OUTPUT_SIZE] = {};
    // Floats 0 and 1 are not stepped: the column comes from x and the row from y.
    for (int k = 2; k < size; ++k) {
        startSpan(left[k], right[k], span.inverse, span.skipped, current[k], step[k]);
    }

    float input[PIXEL_SHADER_INPUT_SIZE] = {};
    const int varyings = size - 4;
    Pixel16* colorPixel = state.colorSurface->pixelAddress(span.x, y);
    Pixel16* depthPixel = state.depthSurface->pixelAddress(span.x, y);
    for (int32_t x = span.x; x < span.end; ++x, ++colorPixel, ++depthPixel) {
        const PixelDepth<float> pixel = pixelDepth(current[2], current[3]);
        const auto depth = static_cast<uint16_t>(static_cast<uint32_t>(pixel.depth));
        // Depth is tested before shading: hidden pixels cost no shader call.
        if (*depthPixel >= depth) {
            for (int k = 0; k < varyings; ++k) {
                // pixel.w undoes the per-vertex division by w, giving perspective-correct
                // varyings.
                input[k] = pixel.w * current[4 + k];
            }
            Color shaded;
            state.pixelShader->shade(shaded, input);
            const Pixel16 packed = shaded.pack();
            // With the alpha test on, a clear bit 15 leaves both colour and depth untouched.
            if (!(state.alphaTest && (packed & 0x8000) == 0)) {
                *colorPixel = blendPixel(state.blendMode, state.srcFactor, state.dstFactor, packed, *colorPixel);
                *depthPixel = depth;
            }
        }
        // Every pixel steps, hidden or not, so the serial chain matches SpanBatch's.
        for (int k = 2; k < size; ++k) {
            current[k] = current[k] + step[k];
        }
    }
}

} // namespace swr

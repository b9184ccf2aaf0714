#pragma once
// A pixel shader that paints its texture unlit: the texel nearest to the texture coordinate in
// varyings 0 and 1, alpha flag included. Written as any shader outside the library would offer a
// span routine (raster/span_routine.h): one lane-generic text, shade being its one-pixel case.
#include <cstdint>

#include "raster/lanes.h"
#include "raster/shader.h"
#include "raster/span_routine.h"
#include "raster/texel_fetch.h"
#include "surface/pixel.h"
#include "surface/surface.h"

namespace swr {

class UnlitTexturePixelShader : public PixelShader {
public:
    // Clip position, then the texture coordinate.
    static constexpr int32_t SPAN_VERTEX_SIZE = 6;

    const Surface* texture = nullptr;

    // The eight-lane span routine, where the build has it (wide_spans_avx2.cpp).
    static SpanRoutine* constructWideSpans(const UnlitTexturePixelShader& shader, void* storage);

    Color& shade(Color& out, const float* in) const override
    {
        out = unpack(static_cast<Pixel16>(shadeLanes(in, 1)));
        return out;
    }

    // The texels as colour pixels (a texel is already one); a missing texture reads as
    // transparent black.
    template <typename Lane>
    LaneInt<Lane> shadeLanes(const Lane* in, int) const
    {
        if (texture == nullptr || texture->pixels() == nullptr) {
            return broadcastInt<LaneInt<Lane>>(0);
        }
        return fetchNearestTexels(*texture, in[0], in[1]);
    }
};

} // namespace swr

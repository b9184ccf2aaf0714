#pragma once
// The demo's shader pair: per-pixel Phong lighting of a textured model with one point light.
// Lighting happens in model space: the scene hands over the eye and the light already
// transformed by the inverse world matrix.
#include <cstdint>

#include "math/mat4.h"
#include "math/vec.h"
#include "raster/lanes.h"
#include "raster/shader.h"
#include "raster/span_routine.h"
#include "raster/texel_fetch.h"
#include "shaders/specular_ramp.h"
#include "surface/surface.h"

namespace swr {

// Input record: position (3 floats), normal (3 floats), texture coordinate (2 floats).
// Output: clip position, view direction, light direction, normal, texture coordinate.
class PhongVertexShader : public VertexShader {
public:
    static constexpr int32_t OUTPUT_SIZE = 15;

    Vec3 eyePosition;
    Vec3 lightPosition;
    Mat4 worldViewProjection;

    int32_t outputSize() const override { return OUTPUT_SIZE; }
    void process(const void* vertex, float* out) const override;
    // Four vertices per vector where the build has four-float lanes, each lane as process.
    void processBatch(const void* const* records, float* const* outs, int count) const override;
};

// Diffuse from the texture (no ambient term) plus a white specular highlight.
//
// The lighting is written once, in litPixels, over a lane type: shade runs it for one pixel with
// the specular power taken by pow; the span routine runs it for several pixels with the tabled
// ramp, which gives the same level wherever it is used (see specular_ramp.h, and
// specularWhite below for why both texts of the level stay).
class PhongPixelShader : public PixelShader {
public:
    // The span routine's vertex layout: clip position, then the 11 varyings of PhongVertexShader.
    static constexpr int32_t SPAN_VERTEX_SIZE = PhongVertexShader::OUTPUT_SIZE;

    const Surface* texture = nullptr;
    float specularPower = 15.0f;

    // The eight-lane span routine, where the build has it (wide_spans_avx2.cpp).
    static SpanRoutine* constructWideSpans(const PhongPixelShader& shader, void* storage);

    Color& shade(Color& out, const float* in) const override
    {
        const LitPixels<int32_t> lit = litPixels<float, false>(in, 1);
        out = Color(static_cast<uint8_t>(lit.red), static_cast<uint8_t>(lit.green), static_cast<uint8_t>(lit.blue),
                    lit.alphaFlag != 0 ? 255 : 0);
        return out;
    }

    // The span routine's shading: the same colours packed, one pixel per lane.
    template <typename Lane>
    [[gnu::always_inline]] LaneInt<Lane> shadeLanes(const Lane* in, int wanted) const
    {
        const LitPixels<LaneInt<Lane>> lit = litPixels<Lane, true>(in, wanted);
        return shiftRight<3>(lit.blue) | shiftLeft<5>(shiftRight<3>(lit.green)) |
               shiftLeft<10>(shiftRight<3>(lit.red)) | lit.alphaFlag;
    }

    // The white level added for a highlight in [0, 1] or NaN. The tabled ramp replaces pow for
    // the demo's power: pow in double precision is the definition but costs a call per lit
    // pixel, so both texts stay, and tests/raster checks them equal for every float in [0, 1].
    template <bool TabledSpecular>
    uint8_t specularWhite(float highlight) const
    {
        // The ramp covers the tabled power over [0, 1]; other powers, a highlight a rounding
        // above 1 and NaN use the formula.
        return TabledSpecular && specularPower == SpecularRamp::TABLED_POWER && highlight <= 1.0f
                   ? SpecularRamp::tabled().level(highlight)
                   : specularLevel(highlight, specularPower);
    }

private:
    // 8-bit channels (0..255) and the texel's alpha flag (bit 15) of each lane's pixel.
    template <typename Int>
    struct LitPixels {
        Int red;
        Int green;
        Int blue;
        Int alphaFlag;
    };

    // Inlined into the span loop: a call would pass the lanes through memory.
    template <typename Lane, bool TabledSpecular>
    [[gnu::always_inline]] LitPixels<LaneInt<Lane>> litPixels(const Lane* in, int wanted) const;
};

template <typename Lane, bool TabledSpecular>
[[gnu::always_inline]] inline PhongPixelShader::LitPixels<LaneInt<Lane>> PhongPixelShader::litPixels(const Lane* in, int wanted) const
{
    using Int = LaneInt<Lane>;
    const LaneVec3<Lane> toEye = normalize(LaneVec3<Lane>{in[0], in[1], in[2]});
    const LaneVec3<Lane> toLight = normalize(LaneVec3<Lane>{in[3], in[4], in[5]});
    const LaneVec3<Lane> normal = normalize(LaneVec3<Lane>{in[6], in[7], in[8]});
    const Lane diffuse = clampBelowAtZero(dot(toLight, normal));
    const Lane highlight = clampBelowAtZero(dot(toEye, reflect(normal, toLight)));

    // A missing texture reads as transparent black rather than faulting.
    const Int texels = texture != nullptr && texture->pixels() != nullptr
                           ? fetchNearestTexels(*texture, in[9], in[10])
                           : broadcastInt<Int>(0);
    const TexelChannels<Int> texel = texelChannels(texels);

    // Lanes below the first step of the tabled ramp have no highlight: no lookup for them.
    const float noHighlightBelow =
        TabledSpecular && specularPower == SpecularRamp::TABLED_POWER ? SpecularRamp::tabled().firstStep() : 0.0f;
    const int lookUp = wanted & ~lanesBelow(highlight, noHighlightBelow);
    Int white = broadcastInt<Int>(0);
    if (lookUp != 0) {
        const auto highlights = toArray(highlight);
        white = fromLanes<Int>([&](int j) {
            return (lookUp >> j) & 1 ? static_cast<int32_t>(specularWhite<TabledSpecular>(highlights[j])) : 0;
        });
    }

    // Each channel: the texel's times the diffuse factor, truncated to its low 8 bits, plus the
    // white level, limited to 255.
    const auto lit = [&](Int channel) {
        return minimum((truncate(toFloat(channel) * diffuse) & 0xFF) + white, broadcastInt<Int>(255));
    };
    return {lit(texel.red), lit(texel.green), lit(texel.blue), texel.alphaFlag};
}

} // namespace swr

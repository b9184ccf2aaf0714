#pragma once
// The demo's shader pair: per-pixel Phong lighting of a textured model with one point light.
// Lighting happens in model space: the scene hands over the eye and the light already
// transformed by the inverse world matrix.
#include <algorithm>

#include "math/mat4.h"
#include "math/vec.h"
#include "raster/float_convert.h"
#include "raster/shader.h"
#include "raster/specular_ramp.h"
#include "surface/texture_sampling.h"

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
};

// Diffuse from the texture (no ambient term) plus a white specular highlight.
class PhongPixelShader : public PixelShader {
public:
    const Surface* texture = nullptr;
    float specularPower = 15.0f;

    // The lighting by its definition, the specular power taken with pow.
    Color& shade(Color& out, const float* in) const override { return shadeWith<false>(out, in); }

    // The same colours for the rasterizer's compiled-in fast path: no call through the interface,
    // and the specular level read from the tabled ramp where that is exact.
    Color& shadePixel(Color& out, const float* in) const { return shadeWith<true>(out, in); }

    // The colour of a pixel from its texture coordinate and its lighting terms, the clamped
    // diffuse factor dot(L, N) and highlight dot(V, R): the second half of shade, shared with the
    // rasterizer's four-pixel span loop.
    Color litColor(float u, float v, float diffuse, float highlight) const { return litColorWith<true>(u, v, diffuse, highlight); }

    // The white level that litColor adds for a highlight, and a bound below which that level is
    // 0 without looking it up (0 when there is no such shortcut for this power).
    uint8_t specularWhite(float highlight) const { return specularWhiteWith<true>(highlight); }
    float noHighlightBelow() const
    {
        return specularPower == SpecularRamp::TABLED_POWER ? SpecularRamp::tabled().firstStep() : 0.0f;
    }

private:
    template <bool TabledSpecular>
    Color& shadeWith(Color& out, const float* in) const;
    template <bool TabledSpecular>
    Color litColorWith(float u, float v, float diffuse, float highlight) const;
    template <bool TabledSpecular>
    uint8_t specularWhiteWith(float highlight) const
    {
        // The ramp covers the tabled power over [0, 1]; other powers, a highlight a rounding
        // above 1 and NaN use the formula.
        return TabledSpecular && specularPower == SpecularRamp::TABLED_POWER && highlight <= 1.0f
                   ? SpecularRamp::tabled().level(highlight)
                   : specularLevel(highlight, specularPower);
    }
};

template <bool TabledSpecular>
inline Color& PhongPixelShader::shadeWith(Color& out, const float* in) const
{
    const Vec3 toEye = normalize(Vec3(in[0], in[1], in[2]));
    const Vec3 toLight = normalize(Vec3(in[3], in[4], in[5]));
    const Vec3 normal = normalize(Vec3(in[6], in[7], in[8]));

    float diffuse = dot(toLight, normal);
    if (diffuse < 0.0f) {
        diffuse = 0.0f;
    }
    const Vec3 reflected = reflect(normal, toLight);
    float highlight = dot(toEye, reflected);
    if (highlight < 0.0f) {
        highlight = 0.0f;
    }
    out = litColorWith<TabledSpecular>(in[9], in[10], diffuse, highlight);
    return out;
}

template <bool TabledSpecular>
inline Color PhongPixelShader::litColorWith(float u, float v, float diffuse, float highlight) const
{
    // A missing texture reads as transparent black rather than faulting.
    const Color texel =
        texture != nullptr && texture->pixels() != nullptr ? sampleNearest(*texture, u, v) : Color(0, 0, 0, 0);
    const uint8_t diffuseRed = truncateToLow8(static_cast<float>(texel.red) * diffuse);
    const uint8_t diffuseGreen = truncateToLow8(static_cast<float>(texel.green) * diffuse);
    const uint8_t diffuseBlue = truncateToLow8(static_cast<float>(texel.blue) * diffuse);

    const uint8_t white = specularWhiteWith<TabledSpecular>(highlight);

    return Color(static_cast<uint8_t>(std::min(diffuseRed + white, 255)),
                 static_cast<uint8_t>(std::min(diffuseGreen + white, 255)),
                 static_cast<uint8_t>(std::min(diffuseBlue + white, 255)), texel.alpha);
}

} // namespace swr

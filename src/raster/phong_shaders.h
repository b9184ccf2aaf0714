#pragma once
// The demo's shader pair: per-pixel Phong lighting of a textured model with one point light.
// Lighting happens in model space: the scene hands over the eye and the light already
// transformed by the inverse world matrix.
#include "math/mat4.h"
#include "math/vec.h"
#include "raster/shader.h"

namespace swr {

class Surface;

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

    Color& shade(Color& out, const float* in) const override;
};

} // namespace swr

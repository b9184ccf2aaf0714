/*
 * Computes the demo's Phong lighting. process turns each eight-float vertex record into fifteen
 * floats: clip position, unit eye and light directions, the stored normal and the texture
 * coordinate. shade reads the interpolated eye, light, normal and texture floats from in[0..10],
 * then adds a white specular level to a diffuse-scaled texel colour and saturates each channel.
 */
#include "raster/phong_shaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "raster/float_convert.h"
#include "surface/surface.h"

namespace swr {

void PhongVertexShader::process(const void* vertex, float* out) const
{
    // position (3), normal (3), texture coordinate (2); copied out so the record needs no
    // particular alignment.
    float record[8];
    std::memcpy(record, vertex, sizeof(record));
    const Vec3 position(record[0], record[1], record[2]);

    const Vec4 clip = transformVec4(Vec4(position, 1.0f), worldViewProjection);
    const Vec3 toEye = normalize(eyePosition - position);
    const Vec3 toLight = normalize(lightPosition - position);

    out[0] = clip.x;
    out[1] = clip.y;
    out[2] = clip.z;
    out[3] = clip.w;
    out[4] = toEye.x;
    out[5] = toEye.y;
    out[6] = toEye.z;
    out[7] = toLight.x;
    out[8] = toLight.y;
    out[9] = toLight.z;
    // The normal goes on as stored: the filler interpolates it and the pixel shader normalises.
    out[10] = record[3];
    out[11] = record[4];
    out[12] = record[5];
    out[13] = record[6];
    out[14] = record[7];
}

Color& PhongPixelShader::shade(Color& out, const float* in) const
{
    // Interpolated unit vectors come out shorter, so all three are normalised again.
    const Vec3 toEye = normalize(Vec3(in[0], in[1], in[2]));
    const Vec3 toLight = normalize(Vec3(in[3], in[4], in[5]));
    const Vec3 normal = normalize(Vec3(in[6], in[7], in[8]));

    float diffuse = dot(toLight, normal);
    // Surfaces facing away from the light get no diffuse colour rather than a negative one.
    if (diffuse < 0.0f) {
        diffuse = 0.0f;
    }
    const Color texel = texture->sample(in[9], in[10], true);
    const uint8_t diffuseRed = truncateToLow8(static_cast<float>(texel.red) * diffuse);
    const uint8_t diffuseGreen = truncateToLow8(static_cast<float>(texel.green) * diffuse);
    const uint8_t diffuseBlue = truncateToLow8(static_cast<float>(texel.blue) * diffuse);

    const Vec3 reflected = reflect(normal, toLight);
    float highlight = dot(toEye, reflected);
    if (highlight < 0.0f) {
        highlight = 0.0f;
    }
    // Example: a highlight of 0.9 with power 15 gives about 0.206, so white is 52.
    const float specular =
        static_cast<float>(std::pow(static_cast<double>(highlight), static_cast<double>(specularPower)));
    const uint8_t white = truncateToLow8(255.0f * specular);

    // The int sum reaches up to 510; saturating keeps diffuse 230 plus white 52 at 255 instead of
    // wrapping.
    out.red = static_cast<uint8_t>(std::min(diffuseRed + white, 255));
    out.green = static_cast<uint8_t>(std::min(diffuseGreen + white, 255));
    out.blue = static_cast<uint8_t>(std::min(diffuseBlue + white, 255));
    out.alpha = texel.alpha;
    return out;
}

} // namespace swr

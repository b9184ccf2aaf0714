#include "shaders/phong_shaders.h"

#include <cstring>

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

} // namespace swr

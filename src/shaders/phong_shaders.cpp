#include "shaders/phong_shaders.h"

#include <array>
#include <cstring>

namespace swr {

namespace {

// The outputs the shader computes: clip position, direction to the eye, direction to the light.
// The normal and the texture coordinate after them are copied from the record as they stand.
constexpr int COMPUTED_OUTPUTS = 10;
constexpr int POSITION_BYTES = 3 * sizeof(float);
constexpr int COPIED_BYTES = (PhongVertexShader::OUTPUT_SIZE - COMPUTED_OUTPUTS) * sizeof(float);

// One column of (point, 1) * matrix, summed x, y, z, w as transformVec4 does.
template <typename Lane>
Lane transformColumn(const LaneVec3<Lane>& point, const float* m, int column)
{
    return point.x * broadcast<Lane>(m[column]) + point.y * broadcast<Lane>(m[4 + column]) +
           point.z * broadcast<Lane>(m[8 + column]) + broadcast<Lane>(1.0f) * broadcast<Lane>(m[12 + column]);
}

template <typename Lane>
LaneVec3<Lane> minus(const Vec3& a, const LaneVec3<Lane>& b)
{
    return {broadcast<Lane>(a.x) - b.x, broadcast<Lane>(a.y) - b.y, broadcast<Lane>(a.z) - b.z};
}

// The computed outputs written once over a lane type: float shades one vertex, F32x4 four.
template <typename Lane>
[[gnu::always_inline]] inline void shadePhongVertex(const PhongVertexShader& shader, const LaneVec3<Lane>& position,
                                                    Lane (&out)[COMPUTED_OUTPUTS])
{
    const float* m = shader.worldViewProjection.m;
    for (int column = 0; column < 4; ++column) {
        out[column] = transformColumn(position, m, column);
    }
    const LaneVec3<Lane> toEye = normalize(minus(shader.eyePosition, position));
    const LaneVec3<Lane> toLight = normalize(minus(shader.lightPosition, position));
    out[4] = toEye.x;
    out[5] = toEye.y;
    out[6] = toEye.z;
    out[7] = toLight.x;
    out[8] = toLight.y;
    out[9] = toLight.z;
}

// The normal goes on as stored (the filler interpolates it and the pixel shader normalises), and
// so does the texture coordinate.
void copyPassedOn(const void* record, float* out)
{
    std::memcpy(out + COMPUTED_OUTPUTS, static_cast<const unsigned char*>(record) + POSITION_BYTES, COPIED_BYTES);
}

// Shades Count records in the lanes of one vector; lanes past Count repeat the last record and
// are not written back. Count is a constant so that the copies in and out unroll.
template <int Count>
void shadeFourPhongVertices(const PhongVertexShader& shader, const void* const* records, float* const* outs)
{
    const unsigned char* in[4];
    for (int j = 0; j < 4; ++j) {
        in[j] = static_cast<const unsigned char*>(records[j < Count ? j : Count - 1]);
    }
    // Float by float: the records need no particular alignment.
    const auto gather = [&](int k) {
        return fromLanes<F32x4>([&](int j) {
            float value;
            std::memcpy(&value, in[j] + k * sizeof(float), sizeof(value));
            return value;
        });
    };
    F32x4 lanes[COMPUTED_OUTPUTS];
    shadePhongVertex(shader, LaneVec3<F32x4>{gather(0), gather(1), gather(2)}, lanes);
    std::array<float, 4> out[COMPUTED_OUTPUTS];
    for (int k = 0; k < COMPUTED_OUTPUTS; ++k) {
        out[k] = toArray(lanes[k]);
    }
    for (int j = 0; j < Count; ++j) {
        for (int k = 0; k < COMPUTED_OUTPUTS; ++k) {
            outs[j][k] = out[k][j];
        }
        copyPassedOn(records[j], outs[j]);
    }
}

} // namespace

void PhongVertexShader::process(const void* vertex, float* out) const
{
    // Copied out so the record needs no particular alignment.
    float position[3];
    std::memcpy(position, vertex, POSITION_BYTES);
    float computed[COMPUTED_OUTPUTS];
    shadePhongVertex(*this, LaneVec3<float>{position[0], position[1], position[2]}, computed);
    std::memcpy(out, computed, sizeof(computed));
    copyPassedOn(vertex, out);
}

void PhongVertexShader::processBatch(const void* const* records, float* const* outs, int count) const
{
    int first = 0;
    for (; first + 4 <= count; first += 4) {
        shadeFourPhongVertices<4>(*this, records + first, outs + first);
    }
    switch (count - first) {
    case 3: shadeFourPhongVertices<3>(*this, records + first, outs + first); break;
    case 2: shadeFourPhongVertices<2>(*this, records + first, outs + first); break;
    case 1: shadeFourPhongVertices<1>(*this, records + first, outs + first); break;
    default: break;
    }
}

} // namespace swr

#include "shaders/phong_shaders.h"

#include <array>
#include <cstring>

namespace swr {

namespace {

// The record's eight floats (position, normal, texture coordinate) and the shader's fifteen
// outputs, one vertex per lane.
template <typename Lane>
struct PhongVertexLanes {
    Lane record[8];
    Lane out[PhongVertexShader::OUTPUT_SIZE];
};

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

// The vertex shader written once over a lane type: float shades one vertex, F32x4 four.
template <typename Lane>
[[gnu::always_inline]] inline void shadePhongVertex(const PhongVertexShader& shader, PhongVertexLanes<Lane>& v)
{
    const LaneVec3<Lane> position{v.record[0], v.record[1], v.record[2]};
    const float* m = shader.worldViewProjection.m;
    for (int column = 0; column < 4; ++column) {
        v.out[column] = transformColumn(position, m, column);
    }
    const LaneVec3<Lane> toEye = normalize(minus(shader.eyePosition, position));
    const LaneVec3<Lane> toLight = normalize(minus(shader.lightPosition, position));
    v.out[4] = toEye.x;
    v.out[5] = toEye.y;
    v.out[6] = toEye.z;
    v.out[7] = toLight.x;
    v.out[8] = toLight.y;
    v.out[9] = toLight.z;
    // The normal goes on as stored: the filler interpolates it and the pixel shader normalises.
    for (int k = 3; k < 8; ++k) {
        v.out[7 + k] = v.record[k];
    }
}

#if defined(__SSE2__)
// Shades Count records in the lanes of one vector; lanes past Count repeat the last record and
// are not written back. Count is a constant so that the copies in and out unroll.
template <int Count>
void shadeFourPhongVertices(const PhongVertexShader& shader, const void* const* records, float* const* outs)
{
    const unsigned char* in[4];
    for (int j = 0; j < 4; ++j) {
        in[j] = static_cast<const unsigned char*>(records[j < Count ? j : Count - 1]);
    }
    PhongVertexLanes<F32x4> lanes;
    for (int k = 0; k < 8; ++k) {
        // Float by float: the records need no particular alignment.
        lanes.record[k] = fromLanes<F32x4>([&](int j) {
            float value;
            std::memcpy(&value, in[j] + k * sizeof(float), sizeof(value));
            return value;
        });
    }
    shadePhongVertex(shader, lanes);
    std::array<float, 4> out[PhongVertexShader::OUTPUT_SIZE];
    for (int k = 0; k < PhongVertexShader::OUTPUT_SIZE; ++k) {
        out[k] = toArray(lanes.out[k]);
    }
    for (int j = 0; j < Count; ++j) {
        for (int k = 0; k < PhongVertexShader::OUTPUT_SIZE; ++k) {
            outs[j][k] = out[k][j];
        }
    }
}
#endif

} // namespace

void PhongVertexShader::process(const void* vertex, float* out) const
{
    // Copied out so the record needs no particular alignment.
    PhongVertexLanes<float> v;
    std::memcpy(v.record, vertex, sizeof(v.record));
    shadePhongVertex(*this, v);
    std::memcpy(out, v.out, sizeof(v.out));
}

void PhongVertexShader::processBatch(const void* const* records, float* const* outs, int count) const
{
#if defined(__SSE2__)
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
#else
    VertexShader::processBatch(records, outs, count);
#endif
}

} // namespace swr

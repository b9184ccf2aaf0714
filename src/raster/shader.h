#pragma once
// The programmable stages of the rasterizer. A vertex shader turns one input vertex record into
// outputSize() floats: the clip-space position (x, y, z, w) followed by varyings. A pixel shader
// turns the perspective-correct varyings at one pixel into a colour.
#include <cstdint>

#include "surface/pixel.h"

namespace swr {

// The pixel shader's input array: varyings only, zero-filled beyond those the vertex shader wrote.
constexpr int PIXEL_SHADER_INPUT_SIZE = 12;
// Clip-space position plus at most PIXEL_SHADER_INPUT_SIZE varyings.
constexpr int MIN_VERTEX_OUTPUT_SIZE = 4;
constexpr int MAX_VERTEX_OUTPUT_SIZE = 4 + PIXEL_SHADER_INPUT_SIZE;

class VertexShader {
public:
    virtual ~VertexShader() = default;
    virtual int32_t outputSize() const = 0;
    // vertex points at one input record; out receives outputSize() floats. The result must depend
    // only on the record and the shader's fields: the rasterizer shades each vertex of a draw once
    // and reuses the result for every triangle that shares it.
    virtual void process(const void* vertex, float* out) const = 0;

    // The most records processBatch is handed at once.
    static constexpr int MAX_BATCH = 8;
    // Shades count (1..MAX_BATCH) records: records[i] into outs[i], each as process would. The
    // rasterizer hands over vertices in groups where it shades many at once (a shared draw's
    // vertex stage), so that a shader may shade several per vector instruction; the default
    // calls process for each.
    virtual void processBatch(const void* const* records, float* const* outs, int count) const
    {
        for (int i = 0; i < count; ++i) {
            process(records[i], outs[i]);
        }
    }
};

class PixelShader {
public:
    virtual ~PixelShader() = default;
    // in holds PIXEL_SHADER_INPUT_SIZE floats; the colour is written to out, which is returned.
    // Called from several threads at once when the rasterizer renders with more than one.
    virtual Color& shade(Color& out, const float* in) const = 0;
};

} // namespace swr

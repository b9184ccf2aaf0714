#pragma once
// Small shaders and a device fixture for the rasterizer tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "raster/rasterizer.h"
#include "raster/shader.h"
#include "surface/pixel.h"
#include "surface/surface.h"

namespace swr {

inline void PrintTo(const Color& c, std::ostream* os)
{
    *os << "Color(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ", " << int(c.alpha) << ")";
}

namespace test {

// One vertex record for PassThroughVertexShader: the floats it hands on, clip position first.
struct ClipVertex {
    float f[MAX_VERTEX_OUTPUT_SIZE] = {};
};

inline ClipVertex clipVertex(float x, float y, float z, float w, std::initializer_list<float> varyings = {})
{
    ClipVertex v;
    v.f[0] = x;
    v.f[1] = y;
    v.f[2] = z;
    v.f[3] = w;
    int k = 4;
    for (float value : varyings) {
        v.f[k++] = value;
    }
    return v;
}

// Copies its output straight from the record: clip-space x, y, z, w, then varyings.
class PassThroughVertexShader : public VertexShader {
public:
    explicit PassThroughVertexShader(int32_t size) : size_(size) {}
    int32_t outputSize() const override { return size_; }
    void process(const void* vertex, float* out) const override
    {
        std::memcpy(out, vertex, sizeof(float) * static_cast<size_t>(std::clamp(size_, 0, MAX_VERTEX_OUTPUT_SIZE)));
    }

private:
    int32_t size_;
};

class ConstantPixelShader : public PixelShader {
public:
    explicit ConstantPixelShader(Color c) : color(c) {}
    Color& shade(Color& out, const float*) const override
    {
        out = color;
        return out;
    }
    Color color;
};

// Varyings 0, 1, 2 are red, green and blue in 0..255 (clamped, truncated); alpha is opaque.
class VaryingColorPixelShader : public PixelShader {
public:
    Color& shade(Color& out, const float* in) const override
    {
        out = Color(toByte(in[0]), toByte(in[1]), toByte(in[2]), 255);
        return out;
    }

private:
    static uint8_t toByte(float v)
    {
        if (!(v > 0.0f)) {
            return 0;
        }
        return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
    }
};

// Keeps every input array it is handed, in call order, and returns a constant colour.
class RecordingPixelShader : public PixelShader {
public:
    Color& shade(Color& out, const float* in) const override
    {
        std::array<float, PIXEL_SHADER_INPUT_SIZE> copy;
        std::copy(in, in + PIXEL_SHADER_INPUT_SIZE, copy.begin());
        calls.push_back(copy);
        out = Color(255, 255, 255, 255);
        return out;
    }
    mutable std::vector<std::array<float, PIXEL_SHADER_INPUT_SIZE>> calls;
};

// A Color whose pack() gives the 5-bit channels r, g, b (and the alpha flag).
inline Color color5(int r, int g, int b, bool opaque = true)
{
    return Color(static_cast<uint8_t>(r << 3), static_cast<uint8_t>(g << 3), static_cast<uint8_t>(b << 3),
                 opaque ? 255 : 0);
}

inline Pixel16 pixel5(int r, int g, int b)
{
    return static_cast<Pixel16>(r << 10 | g << 5 | b);
}

// Colour and depth of every pixel, for comparing whole frames.
inline std::vector<Pixel16> framePixels(const Rasterizer& raster)
{
    std::vector<Pixel16> pixels;
    for (const Surface* surface : {&raster.colorSurface(), &raster.depthSurface()}) {
        for (int y = 0; y < surface->height(); ++y) {
            pixels.insert(pixels.end(), surface->pixelAddress(0, y), surface->pixelAddress(0, y) + surface->width());
        }
    }
    return pixels;
}

// A device of width x height with colour and depth cleared, and clip-space helpers that place
// vertices at given pixel positions.
class TestDevice {
public:
    TestDevice(int width, int height, int32_t vertexSize = 4) : vertexShader(vertexSize)
    {
        raster.init(width, height);
        raster.clear(CLEAR_COLOR | CLEAR_DEPTH, Color(0, 0, 0, 0), 1.0f);
        raster.setVertexShader(&vertexShader);
        raster.setPixelShader(&constantShader);
    }

    // A vertex at pixel position (px, py), depth z/w = depth, with the given w.
    ClipVertex at(float px, float py, float depth = 0.5f, float w = 1.0f, std::initializer_list<float> varyings = {}) const
    {
        const float halfWidth = static_cast<float>(raster.width()) / 2.0f;
        const float halfHeight = static_cast<float>(raster.height()) / 2.0f;
        return clipVertex((px / halfWidth - 1.0f) * w, (1.0f - py / halfHeight) * w, depth * w, w, varyings);
    }

    void draw(const std::vector<ClipVertex>& vertices, const std::vector<uint16_t>& indices)
    {
        raster.draw(vertices.data(), sizeof(ClipVertex), indices.data(), static_cast<int32_t>(indices.size()));
    }
    void drawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c)
    {
        draw({a, b, c}, {0, 1, 2});
    }

    Pixel16 color(int x, int y) const { return *raster.colorSurface().pixelAddress(x, y); }
    uint16_t depth(int x, int y) const { return *raster.depthSurface().pixelAddress(x, y); }

    // Number of colour pixels that differ from value.
    int countNot(Pixel16 value) const
    {
        int count = 0;
        for (int y = 0; y < raster.height(); ++y) {
            for (int x = 0; x < raster.width(); ++x) {
                count += color(x, y) != value ? 1 : 0;
            }
        }
        return count;
    }

    // The columns of row y whose colour differs from value, as [first, last + 1); {0, 0} if none.
    std::pair<int, int> rowExtent(int y, Pixel16 value = 0) const
    {
        int first = -1;
        int last = -1;
        for (int x = 0; x < raster.width(); ++x) {
            if (color(x, y) != value) {
                if (first < 0) {
                    first = x;
                }
                last = x;
            }
        }
        return first < 0 ? std::pair<int, int>(0, 0) : std::pair<int, int>(first, last + 1);
    }

    Rasterizer raster;
    PassThroughVertexShader vertexShader;
    ConstantPixelShader constantShader{Color(255, 255, 255, 255)};
};

} // namespace test
} // namespace swr

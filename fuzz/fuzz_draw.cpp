// Feeds draw arbitrary clip-space vertices, index lists and render states, and checks that the
// fast paths on several threads draw exactly the frame of the general path on one thread.
//
// Input: a header of 8 bytes (frame width and height, vertex size, thread count, blend mode,
// alpha test, source and destination factors), then vertex records of vertexSize floats (at
// most 64 vertices), then up to 64 index bytes after a length byte; missing bytes read as 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "raster/rasterizer.h"
#include "shaders/phong_shaders.h"

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    float value()
    {
        uint8_t bytes[4] = {byte(), byte(), byte(), byte()};
        float result;
        std::memcpy(&result, bytes, sizeof(result));
        return result;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Hands on the record's floats as they are: clip position, then varyings.
class PassThroughVertexShader : public swr::VertexShader {
public:
    explicit PassThroughVertexShader(int32_t size) : size_(size) {}
    int32_t outputSize() const override { return size_; }
    void process(const void* vertex, float* out) const override
    {
        std::memcpy(out, vertex, sizeof(float) * static_cast<size_t>(size_));
    }

private:
    int32_t size_;
};

struct Scene {
    int width;
    int height;
    int32_t vertexSize;
    int threads;
    int32_t blendMode;
    bool alphaTest;
    uint8_t srcFactor;
    uint8_t dstFactor;
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
};

Scene readScene(const uint8_t* data, size_t size)
{
    Input input(data, size);
    Scene scene;
    scene.width = 1 + input.byte() % 48;
    scene.height = 1 + input.byte() % 48;
    scene.vertexSize = 4 + input.byte() % 13;
    scene.threads = 2 + input.byte() % 2;
    scene.blendMode = static_cast<int32_t>(input.byte() % 4);
    scene.alphaTest = (input.byte() & 1) != 0;
    scene.srcFactor = input.byte();
    scene.dstFactor = input.byte();
    const int vertexCount = 1 + input.byte() % 64;
    scene.vertices.resize(static_cast<size_t>(vertexCount * scene.vertexSize));
    for (float& value : scene.vertices) {
        value = input.value();
    }
    const int indexCount = input.byte() % 65;
    for (int i = 0; i < indexCount; ++i) {
        scene.indices.push_back(static_cast<uint16_t>(input.byte() % vertexCount));
    }
    return scene;
}

std::vector<swr::Pixel16> render(const Scene& scene, int threads, bool fastPaths)
{
    swr::Surface texture;
    texture.create(3, 2);
    for (int i = 0; i < 6; ++i) {
        *texture.pixelAddress(i % 3, i / 3) = static_cast<swr::Pixel16>(0x2345 * (i + 1));
    }
    swr::PhongPixelShader pixelShader;
    pixelShader.texture = &texture;
    PassThroughVertexShader vertexShader(scene.vertexSize);

    swr::Rasterizer raster;
    raster.init(scene.width, scene.height);
    raster.setThreadCount(threads);
    raster.setFastPaths(fastPaths);
    raster.setBlendMode(static_cast<swr::BlendMode>(scene.blendMode));
    raster.setAlphaTest(scene.alphaTest);
    raster.setSrcFactor(scene.srcFactor);
    raster.setDstFactor(scene.dstFactor);
    raster.clear(swr::CLEAR_COLOR | swr::CLEAR_DEPTH, swr::Color(0, 0, 0, 0), 1.0f);
    raster.setVertexShader(&vertexShader);
    raster.setPixelShader(&pixelShader);
    const auto stride = static_cast<int32_t>(sizeof(float) * static_cast<size_t>(scene.vertexSize));
    raster.draw(scene.vertices.data(), stride, scene.indices.data(), static_cast<int32_t>(scene.indices.size()));
    // The same triangles repeated past the threshold at which draws are shared out.
    std::vector<uint16_t> many;
    while (!scene.indices.empty() && many.size() < 3 * 70) {
        many.insert(many.end(), scene.indices.begin(), scene.indices.end());
    }
    raster.draw(scene.vertices.data(), stride, many.data(), static_cast<int32_t>(many.size()));

    std::vector<swr::Pixel16> pixels;
    for (const swr::Surface* surface : {&raster.colorSurface(), &raster.depthSurface()}) {
        for (int y = 0; y < surface->height(); ++y) {
            pixels.insert(pixels.end(), surface->pixelAddress(0, y), surface->pixelAddress(0, y) + surface->width());
        }
    }
    return pixels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Scene scene = readScene(data, size);
    if (render(scene, scene.threads, true) != render(scene, 1, false)) {
        std::abort();
    }
    return 0;
}

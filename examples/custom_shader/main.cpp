// custom-shader OUT.png: renders a turning cube offscreen with a vertex and a pixel shader
// defined here, through nothing but the public shader interfaces of the installed package,
// and writes the frame as a PNG. Exits non-zero when nothing was drawn or the file cannot be
// written.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image/image_file.h"
#include "math/mat4.h"
#include "math/vec.h"
#include "raster/rasterizer.h"
#include "raster/shader.h"
#include "surface/pixel.h"
#include "surface/surface.h"

namespace {

using namespace swr;

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
const Color BACKGROUND(32, 32, 48, 255);

// The input record the vertex shader reads: a corner, its face's colour and its place on
// the face (0..1 across each side).
struct CubeVertex {
    Vec3 position;
    Vec3 faceColor;
    Vec2 facePlace;
};

// Clip-space position, then five varyings: the face colour and the place on the face.
class CubeVertexShader : public VertexShader {
public:
    Mat4 worldViewProjection = identity();

    int32_t outputSize() const override { return 4 + 5; }

    void process(const void* vertex, float* out) const override
    {
        const CubeVertex& v = *static_cast<const CubeVertex*>(vertex);
        const Vec4 clip = transformVec4(Vec4(v.position, 1.0f), worldViewProjection);
        const float varyings[] = {clip.x, clip.y, clip.z, clip.w, v.faceColor.x, v.faceColor.y,
                                  v.faceColor.z, v.facePlace.x, v.facePlace.y};
        for (int i = 0; i < outputSize(); ++i) {
            out[i] = varyings[i];
        }
    }
};

// Diagonal stripes in the face colour, darker towards the edges of each face.
class StripePixelShader : public PixelShader {
public:
    Color& shade(Color& out, const float* in) const override
    {
        const float u = in[3];
        const float v = in[4];
        const bool stripe = static_cast<int>((u + v) * 6.0f) % 2 == 0;
        const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
        const float light = (stripe ? 1.0f : 0.55f) * (0.6f + std::min(edge, 0.2f) * 2.0f);
        out = Color(channel(in[0] * light), channel(in[1] * light), channel(in[2] * light), 255);
        return out;
    }

private:
    static uint8_t channel(float value)
    {
        return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
    }
};

// Six faces of four corners each, wound clockwise as seen from outside (the renderer's front).
void buildCube(std::vector<CubeVertex>& vertices, std::vector<uint16_t>& indices)
{
    struct Face {
        Vec3 normal, right, up, color;
    };
    const Face faces[] = {
        {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0.9f, 0.3f, 0.2f)},
        {Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0.2f, 0.7f, 0.3f)},
        {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(0.2f, 0.4f, 0.9f)},
        {Vec3(-1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(0.9f, 0.8f, 0.2f)},
        {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0.8f, 0.3f, 0.8f)},
        {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0.3f, 0.8f, 0.8f)},
    };
    for (const Face& face : faces) {
        const auto first = static_cast<uint16_t>(vertices.size());
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& c : corners) {
            const Vec3 position = face.normal + face.right * c[0] + face.up * c[1];
            vertices.push_back({position, face.color, Vec2((c[0] + 1) / 2, (c[1] + 1) / 2)});
        }
        for (uint16_t corner : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<uint16_t>(first + corner));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: custom-shader OUT.png\n");
        return 2;
    }
    std::vector<CubeVertex> vertices;
    std::vector<uint16_t> indices;
    buildCube(vertices, indices);

    Rasterizer rasterizer;
    rasterizer.init(WIDTH, HEIGHT);
    CubeVertexShader vertexShader;
    const Mat4 world = rotationY(0.6f) * rotationX(-0.45f);
    const Mat4 view = lookAtLH(Vec3(0, 0, -5), Vec3(0, 0, 0), Vec3(0, 1, 0));
    const float heightToWidth = static_cast<float>(HEIGHT) / static_cast<float>(WIDTH);
    vertexShader.worldViewProjection = world * view * perspectiveLH(heightToWidth, 0.8f, 0.5f, 50.0f);
    StripePixelShader pixelShader;
    if (!rasterizer.setVertexShader(&vertexShader)) {
        std::fprintf(stderr, "custom-shader: the rasterizer refused the vertex shader\n");
        return 1;
    }
    rasterizer.setPixelShader(&pixelShader);

    rasterizer.clear(CLEAR_COLOR | CLEAR_DEPTH, BACKGROUND, 1.0f);
    rasterizer.draw(vertices.data(), sizeof(CubeVertex), indices.data(), static_cast<int32_t>(indices.size()));

    const Surface& frame = rasterizer.colorSurface();
    const Pixel16 background = BACKGROUND.pack();
    long drawn = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            drawn += frame.pixelAddress(x, y)[0] != background;
        }
    }
    if (drawn == 0) {
        std::fprintf(stderr, "custom-shader: the cube covers no pixel\n");
        return 1;
    }
    std::string error;
    if (!writeImage(frame, argv[1], error)) {
        std::fprintf(stderr, "custom-shader: %s\n", error.c_str());
        return 1;
    }
    std::printf("custom-shader: %s, %ldx%ld, %ld pixels of cube\n", argv[1], static_cast<long>(frame.width()),
                static_cast<long>(frame.height()), drawn);
    return 0;
}

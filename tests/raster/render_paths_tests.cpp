// The device's optional speed-ups (compiled shader paths, several filling threads) against the
// plain path, and the copy of the colour buffer into a target.
#include <cstring>
#include <random>

#include "math/mat4.h"
#include "shaders/phong_shaders.h"
#include "raster_test_support.h"
#include "surface/painter.h"

namespace swr::test {
namespace {

struct PhongVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
};

// The shading choices a scene is drawn with.
struct SceneShading {
    bool alphaTest;
    float specularPower;
    bool textured;
};

// Renders the same random scene (several draws, overlapping triangles, texels with and without
// the alpha flag, texture coordinates well outside [0, 1]) with the given thread count and path
// choice.
void renderRandomScene(Rasterizer& raster, int threads, bool fastPaths, const SceneShading& shading)
{
    Surface texture;
    texture.create(7, 5);
    std::mt19937 texels(5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            *texture.pixelAddress(x, y) = static_cast<Pixel16>(texels());
        }
    }
    PhongVertexShader vertexShader;
    PhongPixelShader pixelShader;
    pixelShader.texture = shading.textured ? &texture : nullptr;
    pixelShader.specularPower = shading.specularPower;
    const Vec3 eye(0.5f, 1.0f, -6.0f);
    vertexShader.worldViewProjection = lookAtLH(eye, Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)) *
                                       perspectiveLH(0.75f, 1.0f, 1.0f, 20.0f);
    vertexShader.eyePosition = eye;
    vertexShader.lightPosition = Vec3(-3.0f, 4.0f, -4.0f);

    raster.init(80, 60);
    raster.setThreadCount(threads);
    raster.setFastPaths(fastPaths);
    raster.setAlphaTest(shading.alphaTest);
    raster.clear(CLEAR_COLOR | CLEAR_DEPTH, Color(0, 0, 0, 0), 1.0f);
    raster.setVertexShader(&vertexShader);
    raster.setPixelShader(&pixelShader);

    std::mt19937 random(99);
    std::uniform_real_distribution<float> position(-4.0f, 4.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> texCoord(-3.0f, 3.0f);
    for (int draw = 0; draw < 5; ++draw) {
        std::vector<PhongVertex> vertices(60);
        for (PhongVertex& v : vertices) {
            v = {{position(random), position(random), position(random) * 1.5f},
                 {unit(random), unit(random), unit(random)},
                 {texCoord(random), texCoord(random)}};
        }
        std::vector<uint16_t> indices;
        std::uniform_int_distribution<int> pick(0, 59);
        for (int i = 0; i < 150; ++i) {
            indices.push_back(static_cast<uint16_t>(pick(random)));
        }
        raster.draw(vertices.data(), sizeof(PhongVertex), indices.data(), static_cast<int32_t>(indices.size()));
    }
}

TEST(RenderPaths, ThreadsAndCompiledPathsGiveTheSameFrame)
{
    // The demo's power (tabled highlight) and another one (the formula), with and without the
    // alpha test, and a shader without a texture.
    for (const SceneShading shading : {SceneShading{false, 15.0f, true}, SceneShading{true, 15.0f, true},
                                       SceneShading{false, 6.5f, true}, SceneShading{false, 15.0f, false}}) {
        Rasterizer reference;
        renderRandomScene(reference, 1, false, shading);
        int drawn = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 80; ++x) {
                drawn += *reference.depthSurface().pixelAddress(x, y) != 65535 ? 1 : 0;
            }
        }
        ASSERT_GT(drawn, 1000) << "the scene must cover a good part of the frame";
        // Span routines of four lanes, and of eight where the processor has them.
        struct Setup {
            int threads;
            bool fastPaths;
            int lanes;
        };
        for (const Setup setup : {Setup{1, true, 8}, Setup{2, false, 8}, Setup{3, true, 8}, Setup{4, true, 8},
                                  Setup{1, true, 4}, Setup{3, true, 4}}) {
            Rasterizer raster;
            limitSpanLanes(setup.lanes);
            renderRandomScene(raster, setup.threads, setup.fastPaths, shading);
            limitSpanLanes(8);
            int differing = 0;
            for (int y = 0; y < 60; ++y) {
                for (int x = 0; x < 80; ++x) {
                    differing += *raster.colorSurface().pixelAddress(x, y) != *reference.colorSurface().pixelAddress(x, y);
                    differing += *raster.depthSurface().pixelAddress(x, y) != *reference.depthSurface().pixelAddress(x, y);
                }
            }
            EXPECT_EQ(differing, 0) << setup.threads << " threads, fast paths " << setup.fastPaths << ", lanes " << setup.lanes
                                    << ", alpha test "
                                    << shading.alphaTest << ", power " << shading.specularPower << ", textured "
                                    << shading.textured;
        }
    }
}

// Draws one triangle with its top vertex on each row in turn (overlapping, at varying depths and
// colours), so that whatever rows the threads' bands begin at, some band edge passes just below
// a top vertex and cuts the triangle under it.
void drawTopsOnEveryRow(TestDevice& device, int threads)
{
    device.raster.setThreadCount(threads);
    VaryingColorPixelShader shader;
    device.raster.setPixelShader(&shader);
    std::vector<ClipVertex> vertices;
    std::vector<uint16_t> indices;
    const int height = device.raster.height();
    for (int row = 0; row < height; ++row) {
        const float x = static_cast<float>((row * 7) % 80);
        const float top = static_cast<float>(row) + 0.25f;
        const float depth = 0.2f + 0.6f * static_cast<float>((row * 5) % 11) / 11.0f;
        const auto first = static_cast<uint16_t>(vertices.size());
        vertices.push_back(device.at(x + 6.0f, top, depth, 1.0f, {255.0f, 0.0f, 40.0f}));
        vertices.push_back(device.at(x + 13.0f, top + 5.5f, depth, 1.0f, {0.0f, 255.0f, 90.0f}));
        vertices.push_back(device.at(x, top + 4.0f, depth + 0.1f, 1.0f, {30.0f, 60.0f, 255.0f}));
        for (int k = 0; k < 3; ++k) {
            indices.push_back(static_cast<uint16_t>(first + k));
        }
    }
    device.draw(vertices, indices);
}

TEST(RenderPaths, BandEdgesBelowTopVerticesChangeNothing)
{
    TestDevice reference(96, 72, 7);
    drawTopsOnEveryRow(reference, 1);
    int drawn = 0;
    for (int y = 0; y < 72; ++y) {
        for (int x = 0; x < 96; ++x) {
            drawn += reference.depth(x, y) != 65535 ? 1 : 0;
        }
    }
    ASSERT_GT(drawn, 1000) << "the triangles must face the viewer";
    for (int threads : {2, 3, 8}) {
        TestDevice device(96, 72, 7);
        drawTopsOnEveryRow(device, threads);
        int differing = 0;
        for (int y = 0; y < 72; ++y) {
            for (int x = 0; x < 96; ++x) {
                differing += *device.raster.colorSurface().pixelAddress(x, y) !=
                             *reference.raster.colorSurface().pixelAddress(x, y);
                differing += *device.raster.depthSurface().pixelAddress(x, y) !=
                             *reference.raster.depthSurface().pixelAddress(x, y);
            }
        }
        EXPECT_EQ(differing, 0) << threads << " threads";
    }
}

TEST(RasterizerPresent, CopiesThroughThePaintersKeyAndClip)
{
    Rasterizer raster;
    raster.init(320, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            Pixel16 p = static_cast<Pixel16>(x * 131 + y * 977);
            if (p == 0xFC1F) {
                ++p;
            }
            *raster.colorSurface().pixelAddress(x, y) = p;
        }
    }
    Surface target;
    target.create(320, 200);
    Painter painter = target.makePainter();
    raster.present(painter, 0, 0);
    int differing = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            differing += *target.pixelAddress(x, y) != *raster.colorSurface().pixelAddress(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);

    // A pixel equal to the colour key (magenta) is skipped; an offset copy is clipped.
    *raster.colorSurface().pixelAddress(0, 0) = 0xFC1F;
    target.makePainter().fillRaw(0x1111);
    raster.present(painter, 300, 190);
    EXPECT_EQ(*target.pixelAddress(300, 190), 0x1111);
    EXPECT_EQ(*target.pixelAddress(301, 190), *raster.colorSurface().pixelAddress(1, 0));
    EXPECT_EQ(*target.pixelAddress(319, 199), *raster.colorSurface().pixelAddress(19, 9));
    EXPECT_EQ(*target.pixelAddress(299, 199), 0x1111);
}

// presentOver gives what filling the painter and presenting at (0, 0) give, whether it takes its
// single pass (the buffer covers the surface, shared by rows in large frames) or not.
TEST(RasterizerPresent, PresentOverEqualsFillThenPresent)
{
    struct Case {
        int width;
        int height;
        int targetWidth;
        int targetHeight;
        int threads;
        bool clipped;
    };
    const Case cases[] = {
        {320, 200, 320, 200, 1, false},   // one pass on this thread
        {640, 400, 640, 400, 2, false},   // one pass, shared by rows
        {320, 200, 330, 200, 2, false},   // a wider surface: fill, then copy
        {320, 200, 320, 200, 1, true},    // a clipped painter: fill, then copy
    };
    for (const Case& c : cases) {
        Rasterizer raster;
        raster.setThreadCount(c.threads);
        raster.init(c.width, c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Every seventh pixel is the colour key.
                const auto value = static_cast<Pixel16>(x * 131 + y * 977);
                *raster.colorSurface().pixelAddress(x, y) = (x + y) % 7 == 0 ? Pixel16{0xFC1F} : value;
            }
        }
        Surface expected;
        Surface actual;
        expected.create(c.targetWidth, c.targetHeight);
        actual.create(c.targetWidth, c.targetHeight);
        expected.makePainter().fillRaw(0x2222);
        actual.makePainter().fillRaw(0x2222);
        Painter expectedPainter = expected.makePainter();
        Painter actualPainter = actual.makePainter();
        if (c.clipped) {
            expectedPainter.setClipRect(Rect(10, 10, 100, 50));
            actualPainter.setClipRect(Rect(10, 10, 100, 50));
        }
        expectedPainter.fillRaw(0x0421);
        raster.present(expectedPainter, 0, 0);
        raster.presentOver(actualPainter, 0x0421);
        EXPECT_EQ(std::memcmp(expected.pixels(), actual.pixels(),
                              static_cast<size_t>(expected.pitch()) * static_cast<size_t>(c.targetHeight)),
                  0)
            << c.width << "x" << c.height << " onto " << c.targetWidth << "x" << c.targetHeight;
    }
}

} // namespace
} // namespace swr::test

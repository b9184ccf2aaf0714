// Span routines offered by shaders outside the library, and the set-up shortcut for triangles
// inside the view volume: each must give the frame of the general path.
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "raster_test_support.h"
#include "shaders/unlit_texture_shader.h"

namespace swr::test {
namespace {

// A random scene of textured triangles, many crossing the view volume's planes, texture
// coordinates well outside [0, 1], texels with and without the alpha flag.
std::vector<Pixel16> drawUnlitScene(int threads, bool fastPaths, bool alphaTest)
{
    Surface texture;
    texture.create(5, 3);
    std::mt19937 texels(11);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            *texture.pixelAddress(x, y) = static_cast<Pixel16>(texels());
        }
    }
    UnlitTexturePixelShader shader;
    shader.texture = &texture;
    PassThroughVertexShader vertexShader(UnlitTexturePixelShader::SPAN_VERTEX_SIZE);

    Rasterizer raster;
    raster.init(70, 50);
    raster.setThreadCount(threads);
    raster.setFastPaths(fastPaths);
    raster.setAlphaTest(alphaTest);
    raster.clear(CLEAR_COLOR | CLEAR_DEPTH, Color(0, 0, 0, 0), 1.0f);
    raster.setVertexShader(&vertexShader);
    raster.setPixelShader(&shader);
    EXPECT_NE(raster.renderState().spanRoutine, nullptr);

    std::mt19937 random(3);
    std::uniform_real_distribution<float> xy(-1.6f, 1.6f);
    std::uniform_real_distribution<float> depth(-0.2f, 1.2f);
    std::uniform_real_distribution<float> w(0.5f, 2.0f);
    std::uniform_real_distribution<float> texCoord(-4.0f, 4.0f);
    for (int draw = 0; draw < 4; ++draw) {
        std::vector<ClipVertex> vertices(90);
        for (ClipVertex& v : vertices) {
            const float vw = w(random);
            v = clipVertex(xy(random) * vw, xy(random) * vw, depth(random) * vw, vw, {texCoord(random), texCoord(random)});
        }
        std::vector<uint16_t> indices;
        std::uniform_int_distribution<int> pick(0, 89);
        for (int i = 0; i < 3 * 120; ++i) {
            indices.push_back(static_cast<uint16_t>(pick(random)));
        }
        raster.draw(vertices.data(), sizeof(ClipVertex), indices.data(), static_cast<int32_t>(indices.size()));
    }
    return framePixels(raster);
}

TEST(SpanRoutine, UnlitTextureShaderDrawsThePixelsOfItsGeneralPath)
{
    for (bool alphaTest : {false, true}) {
        const std::vector<Pixel16> general = drawUnlitScene(1, false, alphaTest);
        const size_t pixels = general.size() / 2;
        size_t drawn = 0;
        for (size_t i = pixels; i < general.size(); ++i) {
            drawn += general[i] != 0xFFFF ? 1 : 0;
        }
        ASSERT_GT(drawn, pixels / 2) << "the scene must cover a good part of the frame";
        EXPECT_EQ(drawUnlitScene(1, true, alphaTest), general) << "alpha test " << alphaTest;
        EXPECT_EQ(drawUnlitScene(2, true, alphaTest), general) << "alpha test " << alphaTest;
        limitSpanLanes(4);
        EXPECT_EQ(drawUnlitScene(1, true, alphaTest), general) << "four lanes, alpha test " << alphaTest;
        limitSpanLanes(8);
    }
}

// The routine's width follows the processor, and the cap narrows it. Under an emulated
// processor the test command says which width it expects (SWR_EXPECT_SPAN_LANES).
TEST(SpanLanes, WidthFollowsTheProcessorAndTheCap)
{
    if (const char* expected = std::getenv("SWR_EXPECT_SPAN_LANES")) {
        EXPECT_EQ(wideSpanLanes() ? 8 : 4, std::atoi(expected));
    }
    limitSpanLanes(4);
    EXPECT_FALSE(wideSpanLanes());
    limitSpanLanes(8);
}

TEST(SpanRoutine, BindingAShaderWithoutOneLeavesTheGeneralPath)
{
    UnlitTexturePixelShader unlit;
    ConstantPixelShader constant(Color(1, 2, 3, 255));
    Rasterizer raster;
    raster.setPixelShader(&unlit);
    EXPECT_NE(raster.renderState().spanRoutine, nullptr);
    raster.setPixelShader(&constant);
    EXPECT_EQ(raster.renderState().spanRoutine, nullptr);
}

// Green where varying 0 is +0, red where it is -0 (or anything else).
class ZeroSignPixelShader : public PixelShader {
public:
    Color& shade(Color& out, const float* in) const override
    {
        out = in[0] == 0.0f && !std::signbit(in[0]) ? Color(0, 255, 0, 255) : Color(255, 0, 0, 255);
        return out;
    }
};

TEST(TriangleSetUp, InsideTriangleWithNegativeZeroGetsTheClippersSigns)
{
    // Clipping re-emits each corner as (1 - 0) * corner + 0 * next corner: a -0 varying whose next
    // corner's is positive comes out +0. The corner is the top left of a triangle with a
    // horizontal top edge, so the top row's first pixel gets its varying exactly (the left edge
    // leads to a corner with a negative varying, which keeps the sign at t = 0). The set-up
    // shortcut for triangles inside the view volume must replay that.
    for (bool fastPaths : {false, true}) {
        TestDevice device(16, 16, 5);
        ZeroSignPixelShader shader;
        device.raster.setPixelShader(&shader);
        device.raster.setFastPaths(fastPaths);
        device.drawTriangle(device.at(2.0f, 2.0f, 0.5f, 1.0f, {-0.0f}), device.at(12.0f, 2.0f, 0.5f, 1.0f, {1.0f}),
                            device.at(2.0f, 12.0f, 0.5f, 1.0f, {-1.0f}));
        EXPECT_EQ(device.color(2, 2), pixel5(0, 31, 0)) << "fast paths " << fastPaths;
    }
}

} // namespace
} // namespace swr::test

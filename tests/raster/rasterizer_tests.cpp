// The device: clears, render state defaults, shader acceptance, index counts, face culling,
// the depth test, the alpha test and the blend modes.
#include <cctype>
#include <cstring>
#include <vector>
#include <string>

#include "raster_test_support.h"

namespace swr::test {
namespace {

// Every setting changed before init is reset by it: the alpha test is off, the mode is Replace,
// srcFactor is 31 and dstFactor is 0. The viewport takes clip (-1, 1) to pixel (0, 0) and leaves z
// unscaled. For example, clip (2, -2) with w = 2 is (1, -1) after the division by w, which lands
// on (320, 200), the far corner of the surface.
TEST(RasterizerInit, DefaultsAndViewport)
{
    Rasterizer raster;
    raster.setBlendMode(BlendMode::Additive);
    raster.setAlphaTest(true);
    raster.setSrcFactor(3);
    raster.setDstFactor(7);
    raster.init(320, 200);
    EXPECT_FALSE(raster.alphaTest());
    EXPECT_EQ(raster.blendMode(), BlendMode::Replace);
    EXPECT_EQ(raster.srcFactor(), 31);
    EXPECT_EQ(raster.dstFactor(), 0);
    EXPECT_EQ(raster.colorSurface().width(), 320);
    EXPECT_EQ(raster.depthSurface().height(), 200);
    const Vec4 topLeft = transformVec4(Vec4(-1.0f, 1.0f, 0.25f, 1.0f), raster.viewport());
    const Vec4 bottomRight = transformVec4(Vec4(2.0f, -2.0f, 0.5f, 2.0f), raster.viewport());
    EXPECT_EQ(topLeft.x, 0.0f);
    EXPECT_EQ(topLeft.y, 0.0f);
    EXPECT_EQ(topLeft.z, 0.25f);
    // The viewport keeps w, so x and y are divided here, as the filler's projection would do.
    EXPECT_EQ(bottomRight.x / bottomRight.w, 320.0f);
    EXPECT_EQ(bottomRight.y / bottomRight.w, 200.0f);
}

// One clear call and the value that every colour and depth pixel must hold afterwards. 0x1234 and
// 0x4321 are the pre-filled pattern, so expecting them means that buffer was left alone.
struct ClearCase {
    uint32_t flags;
    Color color;
    float depth;
    Pixel16 expectedColor;
    uint16_t expectedDepth;
};

class RasterizerClear : public testing::TestWithParam<ClearCase> {};

TEST_P(RasterizerClear, FillsTheSelectedBuffersCompletely)
{
    const ClearCase& c = GetParam();
    Rasterizer raster;
    raster.init(7, 5);
    // Start from a pattern so that an untouched buffer is told apart from a cleared one.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            *raster.colorSurface().pixelAddress(x, y) = 0x1234;
            *raster.depthSurface().pixelAddress(x, y) = 0x4321;
        }
    }
    raster.clear(c.flags, c.color, c.depth);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            ASSERT_EQ(*raster.colorSurface().pixelAddress(x, y), c.expectedColor) << x << "," << y;
            ASSERT_EQ(*raster.depthSurface().pixelAddress(x, y), c.expectedDepth) << x << "," << y;
        }
    }
}

// Color(155, 155, 155, 255) keeps 155 >> 3 = 19 per channel: 19 << 10 | 19 << 5 | 19 = 0x4E73.
// Alpha 255 adds 0x8000, giving 0xCE73. Alpha 127 leaves the top bit clear, so magenta is 0x7C1F.
// A depth of 0.5 truncates 32767.5 to 32767.
INSTANTIATE_TEST_SUITE_P(
    Cases, RasterizerClear,
    testing::Values(ClearCase{0, Color(255, 255, 255, 255), 0.0f, 0x1234, 0x4321},
                    ClearCase{CLEAR_COLOR | CLEAR_DEPTH, Color(155, 155, 155, 255), 0.5f, 0xCE73, 32767},
                    ClearCase{CLEAR_DEPTH, Color(155, 155, 155, 255), 1.0f, 0x1234, 65535},
                    ClearCase{CLEAR_COLOR, Color(255, 0, 255, 127), 1.0f, 0x7C1F, 0x4321},
                    ClearCase{CLEAR_DEPTH, Color(0, 0, 0, 0), 0.0f, 0x1234, 0}));

// With several threads a clear waits for the next shared draw, which writes it band by band; a
// clear in two calls, a draw that covers only some bands, a frame large enough to share the
// work by rows, and reading or presenting with no draw in between must all give the frame of
// one thread clearing at once.
TEST(RasterizerClear, WaitingClearGivesTheFrameOfAnImmediateOne)
{
    // With draw false, the frame is presented and read with no draw after the clears.
    struct Case {
        int width;
        int height;
        bool draw;
    };
    for (const Case c : {Case{64, 48, true}, Case{640, 400, true}, Case{640, 400, false}}) {
        std::vector<Pixel16> frames[2];
        Surface presented[2];
        // Each case runs once with one thread (slot 0) and once with three (slot 1); the two
        // results must match.
        for (const int threads : {1, 3}) {
            TestDevice device(c.width, c.height);
            device.raster.setThreadCount(threads);
            // Each call names one buffer: this colour clear ignores its depth argument, and the
            // next depth clear ignores its colour.
            device.raster.clear(CLEAR_COLOR, Color(80, 160, 240, 255), 0.0f);
            device.raster.clear(CLEAR_DEPTH, Color(0, 0, 0, 0), 0.75f);
            if (c.draw) {
                // Many small triangles in the top third only: the lower bands hold no polygon.
                std::vector<ClipVertex> vertices;
                std::vector<uint16_t> indices;
                for (int i = 0; i < 100; ++i) {
                    // Ten columns of ten rows. For 640 x 400, x steps by 64 and y by 400 / 30. The
                    // lowest triangle then ends at row 120 + 7 = 127, above 400 / 3.
                    const float x = static_cast<float>(i % 10) * static_cast<float>(c.width) / 10.0f;
                    const float y = static_cast<float>(i / 10) * static_cast<float>(c.height) / 30.0f;
                    const auto first = static_cast<uint16_t>(vertices.size());
                    // The first corner's depth rises by 0.005 per triangle, up to 0.745, so
                    // overlapping triangles resolve by depth. The 0.9 corner lies behind the 0.75
                    // clear, so the depth test also decides part of each triangle in both runs.
                    vertices.push_back(device.at(x, y, 0.25f + 0.005f * static_cast<float>(i)));
                    vertices.push_back(device.at(x + 9.0f, y, 0.5f));
                    vertices.push_back(device.at(x, y + 7.0f, 0.9f));
                    indices.insert(indices.end(), {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)});
                }
                device.draw(vertices, indices);
            }
            const int slot = threads == 1 ? 0 : 1;
            presented[slot].create(c.width, c.height);
            // Presenting goes to a separate surface at offset (0, 0). That copy is compared as
            // well as the device's own buffers.
            Painter painter = presented[slot].makePainter();
            device.raster.present(painter, 0, 0);
            frames[slot] = framePixels(device.raster);
        }
        EXPECT_EQ(frames[0], frames[1]) << c.width << "x" << c.height << (c.draw ? " with a draw" : " without");
        // Two bytes per Pixel16 over the whole width x height.
        EXPECT_EQ(std::memcmp(presented[0].pixels(), presented[1].pixels(), 2 * static_cast<size_t>(c.width) * c.height), 0);
        // framePixels puts depth after colour, so back() is the bottom-right depth pixel. No
        // triangle reaches it, and 65535 * 3 / 4 truncates to 49151.
        EXPECT_EQ(frames[0].back(), 65535 * 3 / 4) << "the depth clear reaches the last row";
    }
}

// A triangle well inside a 16 x 16 target, clockwise on the screen.
struct Triangle16 {
    // Three clip-space vertices placed by TestDevice::at.
    ClipVertex a, b, c;
};

// Positions depend on the device size through at(), so the device must be the one that draws, or
// one of the same size.
Triangle16 visibleTriangle(const TestDevice& device)
{
    return {device.at(2, 2), device.at(12, 3), device.at(4, 13)};
}

// TestDevice already installed a valid shader, yet after a refused setVertexShader nothing is
// drawn. A refusal therefore does not leave the earlier shader in use.
TEST(RasterizerShaders, OutputSizesOutsideFourToSixteenAreRefusedAndNothingIsDrawn)
{
    // The size 3 is below the four clip floats, and 17 is above sixteen; the others are further
    // out on both sides.
    for (int32_t size : {-1, 0, 3, 17, 29, 1000}) {
        TestDevice device(16, 16);
        const Triangle16 t = visibleTriangle(device);
        PassThroughVertexShader bad(size);
        EXPECT_FALSE(device.raster.setVertexShader(&bad)) << size;
        device.drawTriangle(t.a, t.b, t.c);
        EXPECT_EQ(device.countNot(0), 0) << size;
        // A valid shader afterwards draws again.
        EXPECT_TRUE(device.raster.setVertexShader(&device.vertexShader));
        device.drawTriangle(t.a, t.b, t.c);
        EXPECT_GT(device.countNot(0), 0) << size;
    }
    // A null shader is refused like a bad size.
    EXPECT_FALSE(TestDevice(4, 4).raster.setVertexShader(nullptr));
}

TEST(RasterizerShaders, SizesFourAndSixteenAreAccepted)
{
    // The device is built with this size, so PassThroughVertexShader reports it as its output
    // size.
    for (int32_t size : {4, 16}) {
        TestDevice device(16, 16, size);
        EXPECT_EQ(device.raster.vertexOutputSize(), size);
        const Triangle16 t = visibleTriangle(device);
        device.drawTriangle(t.a, t.b, t.c);
        EXPECT_GT(device.countNot(0), 0) << size;
    }
}

// Only whole triangles of three indices are drawn: a count of 5 draws one triangle, 2 draws none,
// and a negative count draws nothing.
TEST(RasterizerDraw, IndexCountRemainderIsIgnored)
{
    // Triangle 0 on the left half, triangle 1 on the right half.
    TestDevice probe(16, 16);
    // The probe device only supplies positions. Every case device is also 16 x 16, so the
    // positions carry over.
    const std::vector<ClipVertex> vertices = {probe.at(1, 1), probe.at(7, 1), probe.at(1, 14),
                                              probe.at(9, 1), probe.at(15, 1), probe.at(9, 14)};
    const std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5};
    struct Case {
        int32_t count;
        bool left, right;
    };
    // Pixel (2, 3) lies inside the left triangle and (10, 3) inside the right one.
    for (const Case c : {Case{6, true, true}, Case{5, true, false}, Case{3, true, false}, Case{2, false, false},
                         Case{0, false, false}, Case{-4, false, false}}) {
        TestDevice device(16, 16);
        device.raster.draw(vertices.data(), sizeof(ClipVertex), indices.data(), c.count);
        EXPECT_EQ(device.color(2, 3) != 0, c.left) << c.count;
        EXPECT_EQ(device.color(10, 3) != 0, c.right) << c.count;
    }
}

TEST(RasterizerDraw, OnlyClockwiseTrianglesAreDrawn)
{
    TestDevice device(16, 16);
    const Triangle16 t = visibleTriangle(device);
    struct Case {
        const char* name;
        ClipVertex a, b, c;
        bool drawn;
    };
    // Rotating the corners keeps the winding, while swapping any pair reverses it. Collinear
    // corners and a repeated corner enclose no area and are never drawn.
    const Case cases[] = {
        {"clockwise", t.a, t.b, t.c, true},
        {"rotated", t.b, t.c, t.a, true},
        {"two corners swapped", t.a, t.c, t.b, false},
        {"other pair swapped", t.b, t.a, t.c, false},
        {"collinear", device.at(2, 2), device.at(6, 6), device.at(12, 12), false},
        {"repeated corner", t.a, t.a, t.c, false},
    };
    for (const Case& c : cases) {
        // A new device per case keeps earlier cases from adding to the count; `device` only
        // supplies positions.
        TestDevice fresh(16, 16);
        fresh.drawTriangle(c.a, c.b, c.c);
        EXPECT_EQ(fresh.countNot(0) > 0, c.drawn) << c.name;
    }
}

TEST(RasterizerDraw, CollinearInClipSpaceWithDifferentWIsNotDrawn)
{
    // The same screen line reached with different w: det is exactly zero.
    TestDevice device(16, 16);
    // After the division by w the corners are (-0.5, -0.5), (0, 0) and (0.5, 0.5), all on one
    // line, although w differs.
    device.drawTriangle(clipVertex(-0.5f, -0.5f, 0.5f, 1.0f), clipVertex(0.0f, 0.0f, 1.0f, 2.0f),
                        clipVertex(1.0f, 1.0f, 1.0f, 2.0f));
    EXPECT_EQ(device.countNot(0), 0);
}

// The depth test passes on less or equal, so the later of two equal depths wins.
TEST(RasterizerDepth, NearerWinsAndEqualDepthGoesToTheLaterPixel)
{
    TestDevice device(16, 16);
    const Triangle16 t = visibleTriangle(device);
    ConstantPixelShader red(color5(31, 0, 0));
    ConstantPixelShader green(color5(0, 31, 0));
    ConstantPixelShader blue(color5(0, 0, 31));
    // Pixel (5, 5) lies inside every triangle drawn here.
    const int x = 5, y = 5;

    device.raster.setPixelShader(&red);
    device.drawTriangle(device.at(2, 2, 0.5f), device.at(12, 3, 0.5f), device.at(4, 13, 0.5f));
    EXPECT_EQ(device.color(x, y), pixel5(31, 0, 0));
    const uint16_t depth = device.depth(x, y);
    EXPECT_NEAR(depth, 32767, 1);

    device.raster.setPixelShader(&green);
    device.drawTriangle(t.a, t.b, t.c); // same depth: passes
    EXPECT_EQ(device.color(x, y), pixel5(0, 31, 0));

    device.raster.setPixelShader(&blue);
    // A farther triangle fails, so both colour and depth keep the green triangle's values.
    device.drawTriangle(device.at(2, 2, 0.75f), device.at(12, 3, 0.75f), device.at(4, 13, 0.75f)); // farther
    EXPECT_EQ(device.color(x, y), pixel5(0, 31, 0));
    EXPECT_EQ(device.depth(x, y), depth);

    device.drawTriangle(device.at(2, 2, 0.25f), device.at(12, 3, 0.25f), device.at(4, 13, 0.25f)); // nearer
    EXPECT_EQ(device.color(x, y), pixel5(0, 0, 31));
    // Depth 0.25 scales to about 65535 / 4, or 16383.
    EXPECT_NEAR(device.depth(x, y), 16383, 1);
}

// A far-plane z of 65535 only passes against the 65535 clear because equality passes.
TEST(RasterizerDepth, FarPlaneAndNearPlanePassAfterClear)
{
    // z = w (depth 65535) passes against a clear with 1.0; z = 0 gives depth 0.
    for (float depth : {1.0f, 0.0f}) {
        TestDevice device(16, 16);
        device.drawTriangle(device.at(2, 2, depth), device.at(12, 3, depth), device.at(4, 13, depth));
        EXPECT_EQ(device.color(5, 5), 0x7FFF) << depth;
        EXPECT_EQ(device.depth(5, 5), depth == 1.0f ? 65535 : 0) << depth;
    }
}

// The clear packs alpha 255 as the 0x8000 flag. Replace writes the shader's opaque white as
// 0x7FFF, without the flag, while pixels outside the triangle keep it.
TEST(RasterizerDepth, ReplaceDropsTheAlphaFlag)
{
    TestDevice device(16, 16);
    device.raster.clear(CLEAR_COLOR, Color(0, 0, 0, 255), 1.0f);
    EXPECT_EQ(device.color(5, 5), 0x8000);
    const Triangle16 t = visibleTriangle(device);
    device.drawTriangle(t.a, t.b, t.c);
    EXPECT_EQ(device.color(5, 5), 0x7FFF);
    EXPECT_EQ(device.color(15, 15), 0x8000);
}

TEST(RasterizerAlphaTest, TransparentPixelsWriteNeitherColourNorDepth)
{
    for (bool opaque : {false, true}) {
        TestDevice device(16, 16);
        // An opaque clear colour, so untouched pixels carry the 0x8000 flag.
        device.raster.clear(CLEAR_COLOR | CLEAR_DEPTH, color5(1, 2, 3), 1.0f);
        device.raster.setAlphaTest(true);
        ConstantPixelShader shader(color5(31, 0, 0, opaque));
        device.raster.setPixelShader(&shader);
        const Triangle16 t = visibleTriangle(device);
        device.drawTriangle(t.a, t.b, t.c);
        // A failing pixel keeps the clear's colour and flag, and its depth stays 65535. A passing
        // pixel is written by Replace, without the flag.
        EXPECT_EQ(device.color(5, 5), opaque ? pixel5(31, 0, 0) : Pixel16(0x8000 | pixel5(1, 2, 3))) << opaque;
        EXPECT_EQ(device.depth(5, 5) == 65535, !opaque) << opaque;
    }
    // With the test off, alpha 0 pixels are drawn like any other.
    TestDevice device(16, 16);
    ConstantPixelShader shader(color5(31, 0, 0, false));
    device.raster.setPixelShader(&shader);
    const Triangle16 t = visibleTriangle(device);
    device.drawTriangle(t.a, t.b, t.c);
    EXPECT_EQ(device.color(5, 5), pixel5(31, 0, 0));
}

struct BlendCase {
    const char* name;
    // The mode is an int so that values outside BlendMode, such as 3 and -1, can be cast to it.
    int32_t mode;
    uint8_t srcFactor, dstFactor;
    Color source;     // the shader's colour
    Color destination; // the clear colour
    Pixel16 expected;
};

class RasterizerBlend : public testing::TestWithParam<BlendCase> {};

TEST_P(RasterizerBlend, ChannelsCombineAndDepthIsWritten)
{
    const BlendCase& c = GetParam();
    TestDevice device(16, 16);
    device.raster.clear(CLEAR_COLOR, c.destination, 1.0f);
    device.raster.setBlendMode(static_cast<BlendMode>(c.mode));
    device.raster.setSrcFactor(c.srcFactor);
    device.raster.setDstFactor(c.dstFactor);
    ConstantPixelShader shader(c.source);
    device.raster.setPixelShader(&shader);
    const Triangle16 t = visibleTriangle(device);
    device.drawTriangle(t.a, t.b, t.c);
    EXPECT_EQ(device.color(5, 5), c.expected);
    // Depth is written whatever the blend mode.
    EXPECT_NEAR(device.depth(5, 5), 32767, 1);
    EXPECT_EQ(device.color(15, 15), c.destination.pack()); // outside the triangle
}

// Weighted mode gives (src * srcFactor + dst * dstFactor) / 31 per channel, capped at 31. With
// factors 16 and 15, green is (10 * 16 + 20 * 15) / 31 = 14. With factors 31 and 31, 31 + 31 is
// capped at 31 while blue's 1 + 2 stays 3. Additive scales the source by srcFactor / 31 and adds
// it, so 20 + 20 saturates to 31. Blended results carry no alpha flag. Unknown modes leave the
// destination untouched, flag included.
INSTANTIATE_TEST_SUITE_P(
    Cases, RasterizerBlend,
    testing::Values(
        BlendCase{"replace", 0, 31, 0, color5(3, 4, 5), color5(9, 9, 9), pixel5(3, 4, 5)},
        BlendCase{"weighted", 1, 16, 15, color5(31, 10, 0), color5(0, 20, 31),
                  pixel5(31 * 16 / 31, (10 * 16 + 20 * 15) / 31, 31 * 15 / 31)},
        BlendCase{"weighted factors above 31 are limited per channel", 1, 31, 31, color5(31, 31, 31),
                  color5(31, 31, 31), pixel5(31, 31, 31)},
        BlendCase{"weighted overflow in one channel leaves the others", 1, 31, 31, color5(0, 31, 1),
                  color5(0, 31, 2), pixel5(0, 31, 3)},
        BlendCase{"weighted with dstFactor alone", 1, 0, 31, color5(31, 31, 31), color5(7, 8, 9), pixel5(7, 8, 9)},
        BlendCase{"additive", 2, 31, 0, color5(1, 2, 3), color5(10, 20, 27), pixel5(11, 22, 30)},
        BlendCase{"additive saturates at 31", 2, 31, 0, color5(20, 31, 5), color5(20, 1, 5), pixel5(31, 31, 10)},
        BlendCase{"additive scales the source", 2, 15, 0, color5(31, 10, 2), color5(0, 0, 0),
                  pixel5(31 * 15 / 31, 10 * 15 / 31, 2 * 15 / 31)},
        BlendCase{"unknown mode 3 keeps colour", 3, 31, 0, color5(31, 31, 31), color5(1, 2, 3, false),
                  pixel5(1, 2, 3)},
        BlendCase{"unknown mode -1 keeps colour and alpha flag", -1, 31, 0, color5(31, 31, 31), color5(1, 2, 3),
                  Pixel16(0x8000 | pixel5(1, 2, 3))}),
    [](const testing::TestParamInfo<BlendCase>& param) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_'. The cast to unsigned char keeps isalnum defined for negative chars.
        std::string name = param.param.name;
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

} // namespace
} // namespace swr::test

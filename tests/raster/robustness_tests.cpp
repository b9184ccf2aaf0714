// Hostile input thrown at draw: non-finite and huge coordinates, zero areas, w = 0, geometry
// behind the eye, huge texture coordinates, every blend mode. The fast paths on several threads
// must draw the frame of the general path on one thread, and nothing may crash or, in the
// sanitizer build, report.
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "math/mat4.h"
#include "shaders/phong_shaders.h"
#include "raster_test_support.h"

namespace swr::test {
namespace {

// Draws hostile floats and ranged integers from one seeded Mersenne Twister, so the same seed
// rebuilds the same scene for every path being compared. Every call to value or integer advances
// the shared engine, so adding, removing or reordering calls changes the whole scene that follows.
class Hostile {
public:
    explicit Hostile(uint32_t seed) : random_(seed) {}

    // One draw in six takes an entry of the pool (NaN, infinities, the float extremes, a denormal,
    // signed zeros, 2^24 and others), one in six a uniform value in ±1e6, and the other four a
    // value in ±3, so most triangles stay ordinary enough to reach the filler.
    float value()
    {
        static const float pool[] = {std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     1e30f,
                                     -1e30f,
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::lowest(),
                                     std::numeric_limits<float>::denorm_min(),
                                     0.0f,
                                     -0.0f,
                                     1.0f,
                                     -1.0f,
                                     16777216.0f,
                                     -16777216.0f,
                                     1e-30f,
                                     3e9f};
        switch (std::uniform_int_distribution<int>(0, 5)(random_)) {
        case 0:
            return pool[std::uniform_int_distribution<size_t>(0, std::size(pool) - 1)(random_)];
        case 1:
            return std::uniform_real_distribution<float>(-1e6f, 1e6f)(random_);
        default:
            return std::uniform_real_distribution<float>(-3.0f, 3.0f)(random_);
        }
    }

    // Both bounds are inclusive, as with std::uniform_int_distribution, so integer(0, 3) != 0
    // holds three times in four.
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::mt19937 random_;
};

// Four draws per call, always in this order. The blend mode range starts at -1, so a value below
// the first enumerator is cast to BlendMode too, and both factors cover the full byte range 0 to
// 255.
void randomStates(Rasterizer& raster, Hostile& hostile)
{
    raster.setBlendMode(static_cast<BlendMode>(hostile.integer(-1, 3)));
    raster.setAlphaTest(hostile.integer(0, 1) != 0);
    raster.setSrcFactor(static_cast<uint8_t>(hostile.integer(0, 255)));
    raster.setDstFactor(static_cast<uint8_t>(hostile.integer(0, 255)));
}

// The pixels whose depth was written (the second half of framePixels).
int depthWritten(const std::vector<Pixel16>& frame)
{
    // An entry of 0xFFFF is the depth the frame was cleared to, so only pixels a triangle actually
    // wrote are counted.
    int written = 0;
    for (size_t i = frame.size() / 2; i < frame.size(); ++i) {
        written += frame[i] != 0xFFFF ? 1 : 0;
    }
    return written;
}

// How a hostile scene is drawn: the general path on one thread is the reference.
struct Paths {
    int threads;
    bool fastPaths;
};
// Each fast-path setup must reproduce, pixel for pixel, the frame drawn by GENERAL with the same
// seed.
constexpr Paths GENERAL{1, false};
constexpr Paths FAST_PATHS[] = {{1, true}, {2, true}, {3, true}};

// Draws enough triangles per call that the threads share them out.
constexpr int TRIANGLES_PER_DRAW = 80;

// The size both seeds the generator and sets TestDevice's float count per vertex. Each size
// therefore draws its own scene, and every path asked for the same size gets an identical one.
std::vector<Pixel16> drawHostileClipSpaceTriangles(int size, Paths paths)
{
    Hostile hostile(static_cast<uint32_t>(size));
    Surface texture;
    texture.create(3, 2);
    // Six distinct texels, 0x1234 times 1 to 6. The largest, 0x1234 * 6 = 0x6D38, still fits in 16
    // bits.
    for (int i = 0; i < 6; ++i) {
        *texture.pixelAddress(i % 3, i / 3) = static_cast<Pixel16>(0x1234 * (i + 1));
    }
    PhongPixelShader phong;
    phong.texture = &texture;
    phong.specularPower = 15.0f;
    TestDevice device(32, 24, size);
    device.raster.setThreadCount(paths.threads);
    device.raster.setFastPaths(paths.fastPaths);
    device.raster.setPixelShader(&phong);
    for (int batch = 0; batch < 40; ++batch) {
        randomStates(device.raster, hostile);
        std::vector<ClipVertex> v(3 * TRIANGLES_PER_DRAW);
        std::vector<uint16_t> indices;
        for (int t = 0; t < TRIANGLES_PER_DRAW; ++t) {
            ClipVertex* corner = &v[static_cast<size_t>(3 * t)];
            for (int c = 0; c < 3; ++c) {
                for (int k = 0; k < size; ++k) {
                    corner[c].f[k] = hostile.value();
                }
                // Mostly in front of the eye, so that many triangles get as far as the filler.
                if (hostile.integer(0, 3) != 0) {
                    corner[c].f[3] = std::fabs(corner[c].f[3]);
                }
                // This runs after the fabs step, so one corner in ten gets w exactly zero, even
                // corners just made non-negative.
                if (hostile.integer(0, 9) == 0) {
                    corner[c].f[3] = 0.0f;
                }
            }
            // One triangle in six repeats a corner and one in six puts corner 2 at the midpoint of
            // corners 0 and 1. Only the first four floats (x, y, z, w) are averaged; any further
            // floats keep their hostile values.
            switch (hostile.integer(0, 5)) {
            case 0: // zero area: a repeated corner
                corner[2] = corner[0];
                break;
            case 1: // collinear on the screen
                for (int k = 0; k < 4; ++k) {
                    corner[2].f[k] = corner[0].f[k] + (corner[1].f[k] - corner[0].f[k]) * 0.5f;
                }
                break;
            default:
                break;
            }
            // Indices stay below 3 * 80 = 240, well inside uint16_t.
            for (int c = 0; c < 3; ++c) {
                indices.push_back(static_cast<uint16_t>(3 * t + c));
            }
        }
        device.draw(v, indices);
    }
    return framePixels(device.raster);
}

TEST(Robustness, HostileClipSpaceTrianglesWithThePhongPixelShader)
{
    // Sizes other than 15 take the general path throughout; 15 the Phong span routine.
    for (int size : {4, 7, 15, 16}) {
        const std::vector<Pixel16> general = drawHostileClipSpaceTriangles(size, GENERAL);
        // Requiring over half of the 32 x 24 frame (384 pixels) stops an empty frame from making
        // the equality checks below pass trivially.
        ASSERT_GT(depthWritten(general), 32 * 24 / 2) << "hostile triangles must reach the frame";
        for (const Paths paths : FAST_PATHS) {
            EXPECT_EQ(drawHostileClipSpaceTriangles(size, paths), general)
                << "size " << size << ", " << paths.threads << " threads";
        }
    }
}

// Eight floats, so the stride passed to draw is 32 bytes. The vertex shader reads position, normal
// and texCoord at these offsets.
struct PhongVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
};

std::vector<Pixel16> drawHostileModelVertices(Paths paths)
{
    // A fixed seed, so every call, whatever its paths, draws the same 60 batches.
    Hostile hostile(2);
    Surface texture;
    texture.create(4, 4);
    *texture.pixelAddress(3, 3) = 0xFFFF;
    PhongVertexShader vertexShader;
    PhongPixelShader pixelShader;
    pixelShader.texture = &texture;
    pixelShader.specularPower = 15.0f;
    Rasterizer raster;
    raster.init(40, 30);
    raster.setThreadCount(paths.threads);
    raster.setFastPaths(paths.fastPaths);
    raster.clear(CLEAR_COLOR | CLEAR_DEPTH, Color(128, 128, 128, 255), 1.0f);
    // setVertexShader reports acceptance here. Later batches only change the shader's fields, not
    // the pointer.
    EXPECT_TRUE(raster.setVertexShader(&vertexShader));
    raster.setPixelShader(&pixelShader);

    const Mat4 projection = perspectiveLH(0.75f, 0.9f, 1.0f, 100.0f);
    constexpr int QUADS_PER_DRAW = TRIANGLES_PER_DRAW / 2;
    for (int batch = 0; batch < 60; ++batch) {
        randomStates(raster, hostile);
        // Eyes inside the model, on a vertex, and the odd degenerate camera.
        const Vec3 eye(hostile.value(), hostile.value(), hostile.value());
        const Mat4 view = lookAtLH(eye, Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
        // Every third batch skips the view matrix, so the hostile eye affects only lighting there.
        // Other batches may get a degenerate lookAt from a NaN eye or an eye at the origin.
        vertexShader.worldViewProjection = batch % 3 == 0 ? projection : view * projection;
        vertexShader.eyePosition = eye;
        vertexShader.lightPosition = Vec3(hostile.value(), hostile.value(), hostile.value());
        std::vector<PhongVertex> v(4 * QUADS_PER_DRAW);
        std::vector<uint16_t> indices;
        for (int q = 0; q < QUADS_PER_DRAW; ++q) {
            PhongVertex* corner = &v[static_cast<size_t>(4 * q)];
            for (int c = 0; c < 4; ++c) {
                for (float& f : corner[c].position) {
                    f = hostile.value();
                }
                for (float& f : corner[c].normal) {
                    f = hostile.value();
                }
                for (float& f : corner[c].texCoord) {
                    // Half the coordinates are scaled by 1e7, for example 3 becomes 3e7, far
                    // outside [0, 1]. This exercises the sampler's wrap.
                    f = hostile.integer(0, 1) != 0 ? hostile.value() : hostile.value() * 1e7f;
                }
            }
            // Copying corner 0 onto corner 1 makes triangle (0, 1, 2) zero area, while (2, 3, 0)
            // is still drawn.
            if (hostile.integer(0, 4) == 0) {
                corner[1] = corner[0]; // zero area
            }
            // Two triangles per quad: 40 quads give the 80 triangles per draw, 240 indices, the
            // highest being 159.
            for (int k : {0, 1, 2, 2, 3, 0}) {
                indices.push_back(static_cast<uint16_t>(4 * q + k));
            }
        }
        raster.draw(v.data(), sizeof(PhongVertex), indices.data(), static_cast<int32_t>(indices.size()));
    }
    return framePixels(raster);
}

TEST(Robustness, HostileModelVerticesThroughBothPhongShaders)
{
    const std::vector<Pixel16> general = drawHostileModelVertices(GENERAL);
    ASSERT_GT(depthWritten(general), 40 * 30 / 2) << "hostile triangles must reach the frame";
    for (const Paths paths : FAST_PATHS) {
        EXPECT_EQ(drawHostileModelVertices(paths), general) << paths.threads << " threads";
    }
}

TEST(Robustness, ExtremeTargetsAndGiantTriangles)
{
    ConstantPixelShader shader(Color(255, 0, 0, 255));
    // Zero and negative sizes must only survive init, clear and draw without crashing; no pixels
    // are checked for them.
    for (auto [width, height] : {std::pair{1, 1}, std::pair{1, 300}, std::pair{300, 1}, std::pair{0, 0}, std::pair{-3, 5}}) {
        Rasterizer raster;
        raster.init(width, height);
        raster.clear(CLEAR_COLOR | CLEAR_DEPTH, Color(0, 0, 0, 0), 1.0f);
        PassThroughVertexShader vertexShader(4);
        raster.setVertexShader(&vertexShader);
        raster.setPixelShader(&shader);
        // The first triangle spans ±1e6 in x and y with w = 1, so it covers every pixel of any
        // positive target and tests huge but finite coordinates.
        const std::vector<ClipVertex> v = {clipVertex(-1e6f, -1e6f, 0.5f, 1.0f), clipVertex(0.0f, 1e6f, 0.5f, 1.0f),
                                           clipVertex(1e6f, -1e6f, 0.5f, 1.0f), clipVertex(-1.0f, 1.0f, 0.0f, 1.0f),
                                           clipVertex(1.0f, 1.0f, 0.0f, 1.0f), clipVertex(1.0f, -1.0f, 1.0f, 1.0f)};
        const uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
        raster.draw(v.data(), sizeof(ClipVertex), indices, 6);
        if (width > 0 && height > 0) {
            // For a 1-pixel-wide or 1-pixel-high target, width - 1 or height - 1 is 0, so both
            // checks can land on the same row or column.
            EXPECT_EQ(*raster.colorSurface().pixelAddress(0, 0), 0x7C00) << width << "x" << height;
            EXPECT_EQ(*raster.colorSurface().pixelAddress(width - 1, height - 1), 0x7C00) << width << "x" << height;
        }
    }
}

} // namespace
} // namespace swr::test

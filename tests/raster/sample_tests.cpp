// Texture sampling: coordinate wrapping (checked against stepping one unit at a time),
// nearest and bilinear lookups, and termination for coordinates stepping cannot finish.
#include <cmath>
#include <limits>
#include <random>

#include "raster_test_support.h"

namespace swr::test {
namespace {

// A width x height texture whose texel (x, y) has red x, green y, blue 7 (5-bit channels), alpha
// flag set on even columns.
void makeIndexTexture(Surface& texture, int width, int height)
{
    texture.create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            *texture.pixelAddress(x, y) = static_cast<Pixel16>((x % 2 == 0 ? 0x8000 : 0) | pixel5(x, y, 7));
        }
    }
}

struct WrapCase {
    float u;
    int column; // on a 5-wide texture: column = wrapped u * 4, truncated
};

TEST(SampleNearest, WrapsCoordinatesIntoZeroToOne)
{
    Surface texture;
    makeIndexTexture(texture, 5, 5);
    const WrapCase cases[] = {
        {0.0f, 0},   {0.25f, 1},  {0.5f, 2},   {0.99f, 3},  {1.0f, 4},     {3.0f, 4},     {-1.0f, 0},
        {-3.0f, 0},  {1.25f, 1},  {-0.75f, 1}, {2.75f, 3},  {-0.25f, 3},   {1.0001f, 0},  {-0.0f, 0},
        {7.5f, 2},   {-1e-9f, 4}, {1e6f, 4},   {-1e6f, 0},  {1e6f + 0.5f, 2},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(texture.sample(c.u, 0.0f, true), texture.getPixel(c.column, 0)) << "u = " << c.u;
        EXPECT_EQ(texture.sample(0.0f, c.u, true), texture.getPixel(0, c.column)) << "v = " << c.u;
    }
    EXPECT_EQ(texture.sample(1.25f, -0.75f, true), texture.sample(0.25f, 0.25f, true));
}

TEST(SampleNearest, KeepsTheTexelsAlpha)
{
    Surface texture;
    makeIndexTexture(texture, 5, 5);
    EXPECT_EQ(texture.sample(0.25f, 0.0f, true).alpha, 0);   // column 1: flag clear
    EXPECT_EQ(texture.sample(0.5f, 0.0f, true).alpha, 255);  // column 2: flag set
    EXPECT_EQ(texture.sample(0.25f, 0.5f, true), Color(8, 16, 57, 0));
}

TEST(SampleBilinear, BlendsFourTexelsAndIsAlwaysOpaque)
{
    Surface texture;
    texture.create(2, 2);
    *texture.pixelAddress(0, 0) = pixel5(0, 0, 0);
    *texture.pixelAddress(1, 0) = pixel5(31, 0, 0);
    *texture.pixelAddress(0, 1) = pixel5(0, 31, 0);
    *texture.pixelAddress(1, 1) = pixel5(31, 31, 31);
    struct Case {
        float u, v;
        Color expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f, Color(0, 0, 0, 255)},
        {0.5f, 0.0f, Color(127, 0, 0, 255)},     // 0.5 * 255 truncated
        {0.5f, 0.5f, Color(127, 127, 63, 255)},  // 0.25 * 255 for blue
        {0.25f, 1.0f, Color(63, 255, 63, 255)},  // bottom row
        {1.0f, 1.0f, Color(255, 255, 255, 255)}, // last column: its neighbour wraps to column 0 with weight 0
        {1.5f, -0.5f, Color(127, 127, 63, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texture.sample(c.u, c.v, false), c.expected) << c.u << ", " << c.v;
    }
}

TEST(Sample, OneByOneTextureGivesItsTexelEverywhere)
{
    for (Pixel16 texel : {Pixel16(0x8000 | pixel5(31, 10, 3)), pixel5(5, 6, 7)}) {
        Surface texture;
        texture.create(1, 1);
        *texture.pixelAddress(0, 0) = texel;
        Color opaque = unpack(texel);
        opaque.alpha = 255;
        for (float u : {0.0f, 0.3f, 1.0f, -2.5f, 77.7f}) {
            EXPECT_EQ(texture.sample(u, -u, true), unpack(texel)) << u;
            EXPECT_EQ(texture.sample(u, -u, false), opaque) << u;
        }
    }
}

TEST(Sample, EndsAndStaysInsideForCoordinatesSteppingCannotFinish)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float hostile[] = {nan, -nan, inf, -inf, 16777216.0f, -16777216.0f, 16777218.0f, 3e38f, -3e38f,
                             std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                             std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min()};
    Surface texture;
    makeIndexTexture(texture, 5, 3);
    for (float u : hostile) {
        for (float v : hostile) {
            const Color nearest = texture.sample(u, v, true);
            bool found = false;
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 5; ++x) {
                    found = found || texture.getPixel(x, y) == nearest;
                }
            }
            EXPECT_TRUE(found) << u << ", " << v;
            EXPECT_EQ(texture.sample(u, v, false).alpha, 255) << u << ", " << v;
        }
    }
}

// The wrap as written: single precision, one unit at a time.
float wrapByStepping(float u)
{
    while (u < 0.0f) {
        u += 1.0f;
    }
    while (u > 1.0f) {
        u -= 1.0f;
    }
    return u;
}

// Compares sample on a 1-row texture against texel lookups made with the stepping wrap. The
// texture is wide and its texels all differ, so the column pins the wrapped value to 1/4095;
// the bilinear mode, through a ramp of weights, pins it further.
class WrapProperty : public testing::Test {
protected:
    static constexpr int WIDTH = 4096;

    void SetUp() override
    {
        texture.create(WIDTH, 1);
        for (int x = 0; x < WIDTH; ++x) {
            // Distinct 16-bit values whose red channel alternates 0 and 31, so that bilinear
            // red is (1 - ax) or ax times 255 and shows the fraction.
            const int red = (x % 2) * 31;
            const Pixel16 flag = x >= 2048 ? 0x8000 : 0;
            *texture.pixelAddress(x, 0) = static_cast<Pixel16>(flag | pixel5(red, (x / 2) % 32, (x / 64) % 32));
        }
    }

    void check(float u)
    {
        const float wrapped = wrapByStepping(u);
        const int column = static_cast<int>(wrapped * static_cast<float>(WIDTH - 1));
        ASSERT_EQ(texture.sample(u, 0.5f, true), texture.getPixel(column, 0))
            << "u = " << u << " (" << std::hexfloat << u << "), wrapped " << wrapped;
        // Reproduce the bilinear red channel from the stepped coordinate.
        const float fx = wrapped * static_cast<float>(WIDTH - 1);
        const int x0 = static_cast<int>(fx);
        const float ax = fx - static_cast<float>(x0);
        const float red0 = static_cast<float>(texture.getPixel(x0, 0).red);
        const float red1 = static_cast<float>(texture.getPixel((x0 + 1) % WIDTH, 0).red);
        const float top = (1.0f - ax) * red0 + ax * red1;
        const float value = (1.0f - 0.0f) * top + 0.0f * top;
        ASSERT_EQ(texture.sample(u, 0.0f, false).red, static_cast<uint8_t>(static_cast<int>(value)))
            << "u = " << u << " (" << std::hexfloat << u << "), wrapped " << wrapped;
    }

    Surface texture;
};

TEST_F(WrapProperty, BoundaryValues)
{
    // Whole numbers, their float neighbours and fractions beside them; near 2^23 and 2^24 (where
    // the stepping reference is slow) only the whole number and one neighbour each side.
    for (float base : {0.0f, 1.0f, 2.0f, 3.0f, 100.0f, 4096.0f, 8388607.0f, 8388608.0f, 16777215.0f}) {
        const bool large = base > 5000.0f;
        for (float sign : {1.0f, -1.0f}) {
            const float u = sign * base;
            check(u);
            float below = u;
            float above = u;
            for (int i = 0; i < (large ? 1 : 4); ++i) {
                below = std::nextafter(below, -std::numeric_limits<float>::infinity());
                above = std::nextafter(above, std::numeric_limits<float>::infinity());
                if (std::fabs(below) < 16777216.0f) {
                    check(below);
                }
                if (std::fabs(above) < 16777216.0f) {
                    check(above);
                }
            }
            if (!large) {
                for (float fraction : {0.5f, 0.25f, 0.75f, 1e-3f, 0.999f}) {
                    check(u + fraction);
                    check(u - fraction);
                }
            }
        }
    }
}

TEST_F(WrapProperty, RandomCoordinatesSmallAndLarge)
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    std::uniform_int_distribution<int> sign(0, 1);
    // Magnitudes of every binary order from 2^-30 up to 2^23 (below 2^24); the stepping
    // reference is slow for the large ones, so most of the draws are small.
    std::uniform_int_distribution<int> smallExponent(-30, 12);
    std::uniform_int_distribution<int> largeExponent(13, 23);
    for (int i = 0; i < 20000; ++i) {
        const float u = std::ldexp(mantissa(random), smallExponent(random)) * (sign(random) ? 1.0f : -1.0f);
        check(u);
        if (HasFatalFailure()) {
            return;
        }
    }
    for (int i = 0; i < 60; ++i) {
        const float u = std::ldexp(mantissa(random), largeExponent(random)) * (sign(random) ? 1.0f : -1.0f);
        check(u);
        if (HasFatalFailure()) {
            return;
        }
    }
}

} // namespace
} // namespace swr::test

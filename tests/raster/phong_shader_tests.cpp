// The demo's shader pair: the vertex layout it writes and the lighting extremes of the pixel
// shader.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "math/mat4.h"
#include "shaders/phong_shaders.h"
#include "raster_test_support.h"

namespace swr::test {
namespace {

TEST(PhongVertexShader, WritesClipPositionDirectionsNormalAndTexCoord)
{
    PhongVertexShader shader;
    shader.eyePosition = Vec3(1.0f, 2.0f, -8.0f);
    shader.lightPosition = Vec3(4.0f, 6.0f, 2.0f);
    shader.worldViewProjection = translation(Vec3(0.5f, 0.0f, 3.0f)) * scaling(Vec3(2.0f, 2.0f, 1.0f));
    EXPECT_EQ(shader.outputSize(), 15);
    // position (1, 2, 2), normal (0, 3, 0) (not unit), texture coordinate (0.25, -7).
    const float record[8] = {1.0f, 2.0f, 2.0f, 0.0f, 3.0f, 0.0f, 0.25f, -7.0f};
    float out[16];
    out[15] = 123.0f;
    shader.process(record, out);
    const float expected[15] = {3.0f, 4.0f, 5.0f, 1.0f, 0.0f, 0.0f, -1.0f, 0.6f, 0.8f, 0.0f,
                                0.0f, 3.0f, 0.0f, 0.25f, -7.0f};
    for (int i = 0; i < 15; ++i) {
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    }
    EXPECT_EQ(out[15], 123.0f) << "writes 15 floats only";
}

// Floats that every lane must carry through as the one-vertex code does.
float awkwardFloat(std::mt19937& random)
{
    static const float specials[] = {0.0f,
                                     -0.0f,
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::denorm_min(),
                                     1e30f,
                                     -1e-30f};
    std::uniform_int_distribution<int> pick(0, 15);
    const int choice = pick(random);
    if (choice < 8) {
        return specials[choice];
    }
    return std::uniform_real_distribution<float>(-4.0f, 4.0f)(random);
}

// The same bits, or both NaN: which of two NaN operands a sum returns (and so the sign of the
// NaN) depends on the order the compiler gives the operands of a commutative operation, which
// may differ between the one-vertex and the vector code; every NaN takes the same road later.
bool sameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(PhongVertexShader, BatchesGiveTheBitsOfOneVertexAtATime)
{
    std::mt19937 random(21);
    PhongVertexShader shader;
    shader.eyePosition = Vec3(0.5f, -1.0f, -6.0f);
    shader.lightPosition = Vec3(3.0f, 5.0f, -2.0f);
    shader.worldViewProjection = perspectiveLH(1.6f, 0.9f, 0.5f, 40.0f) * translation(Vec3(0.25f, -0.5f, 7.0f));
    constexpr int MAX = VertexShader::MAX_BATCH;
    for (int round = 0; round < 200; ++round) {
        const int count = 1 + round % MAX;
        // Records one byte apart from alignment, as a vertex buffer with an odd stride has them.
        std::vector<unsigned char> bytes(1 + MAX * 8 * sizeof(float));
        const void* records[MAX];
        for (int i = 0; i < count; ++i) {
            records[i] = bytes.data() + 1 + i * 8 * sizeof(float);
            for (int k = 0; k < 8; ++k) {
                const float value = round % 3 == 0 ? awkwardFloat(random) : std::uniform_real_distribution<float>(-4.0f, 4.0f)(random);
                std::memcpy(bytes.data() + 1 + (i * 8 + k) * sizeof(float), &value, sizeof(value));
            }
        }
        float batched[MAX][16];
        float single[MAX][16];
        float* outs[MAX];
        for (int i = 0; i < MAX; ++i) {
            std::fill_n(batched[i], 16, 77.0f);
            std::fill_n(single[i], 16, 77.0f);
            outs[i] = batched[i];
        }
        shader.processBatch(records, outs, count);
        for (int i = 0; i < count; ++i) {
            shader.process(records[i], single[i]);
        }
        for (int i = 0; i < MAX; ++i) {
            for (int k = 0; k < 16; ++k) {
                EXPECT_TRUE(sameFloat(batched[i][k], single[i][k]))
                    << "round " << round << ", " << count << " records, record " << i << ", float " << k << ": "
                    << batched[i][k] << " vs " << single[i][k];
            }
        }
    }
}

class PhongPixel : public testing::Test {
protected:
    void SetUp() override
    {
        texture.create(1, 1);
        shader.texture = &texture;
        shader.specularPower = 15.0f;
    }

    void setTexel(Pixel16 p) { *texture.pixelAddress(0, 0) = p; }

    Color shade(Vec3 toEye, Vec3 toLight, Vec3 normal) const
    {
        const float in[PIXEL_SHADER_INPUT_SIZE] = {toEye.x,  toEye.y,  toEye.z,  toLight.x, toLight.y, toLight.z,
                                                   normal.x, normal.y, normal.z, 0.5f,      0.5f,      0.0f};
        Color out(1, 2, 3, 4);
        const Color& returned = shader.shade(out, in);
        EXPECT_EQ(&returned, &out);
        return out;
    }

    Surface texture;
    PhongPixelShader shader;
};

TEST_F(PhongPixel, LightStraightOnAndNoHighlightGivesTheTexel)
{
    setTexel(static_cast<Pixel16>(0x8000 | pixel5(20, 10, 5)));
    // R = N; V perpendicular to it: no specular. Unnormalised inputs are normalised first.
    EXPECT_EQ(shade(Vec3(3.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 5.0f), Vec3(0.0f, 0.0f, 0.5f)),
              Color(164, 82, 41, 255));
}

TEST_F(PhongPixel, LightExactlyAwayGivesOnlyTheSpecularTerm)
{
    setTexel(pixel5(31, 31, 31));
    const Vec3 normal(0.0f, 0.0f, 1.0f);
    const Vec3 away(0.0f, 0.0f, -1.0f); // R = 2 * (-1) * N - L = (0, 0, -1)
    EXPECT_EQ(shade(Vec3(0.0f, 1.0f, 0.0f), away, normal), Color(0, 0, 0, 0));
    // V at 0.8 to R: specular = 0.8^15, 255 * specular = 8.97.
    EXPECT_EQ(shade(Vec3(0.0f, 0.6f, -0.8f), away, normal), Color(8, 8, 8, 0));
    EXPECT_EQ(shade(away, away, normal), Color(255, 255, 255, 0));
}

TEST_F(PhongPixel, ViewAlongTheReflectionIsWhiteWithTheTexelsAlpha)
{
    for (Pixel16 texel : {pixel5(3, 0, 9), Pixel16(0x8000 | pixel5(3, 0, 9))}) {
        setTexel(texel);
        // L perpendicular to N: no diffuse, R = -L exactly, and V = R gives a specular term of 1.
        const uint8_t alpha = (texel & 0x8000) != 0 ? 255 : 0;
        EXPECT_EQ(shade(Vec3(-1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)),
                  Color(255, 255, 255, alpha))
            << texel;
    }
}

TEST_F(PhongPixel, SumsSaturateAt255)
{
    setTexel(static_cast<Pixel16>(0x8000 | pixel5(31, 16, 0)));
    const Vec3 normal(0.0f, 0.0f, 1.0f);
    // Full diffuse plus full specular: 255 + 255 stays 255, 131 + 255 stays 255, 0 + 255.
    EXPECT_EQ(shade(normal, normal, normal), Color(255, 255, 255, 255));
    // Full diffuse plus 8 of specular: 255 + 8 saturates, 131 + 8 and 0 + 8 add.
    const Vec3 toLight(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(shade(Vec3(0.0f, 0.6f, 0.8f), toLight, normal), Color(255, 139, 8, 255));
}

TEST_F(PhongPixel, ReadsTheTextureAtTheLastTwoVaryings)
{
    Surface wide;
    wide.create(3, 2);
    *wide.pixelAddress(2, 1) = static_cast<Pixel16>(0x8000 | pixel5(31, 0, 0));
    shader.texture = &wide;
    const float in[PIXEL_SHADER_INPUT_SIZE] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 3.0f, 0.0f};
    Color out;
    shader.shade(out, in);
    EXPECT_EQ(out, Color(255, 0, 0, 255));
}

} // namespace
} // namespace swr::test

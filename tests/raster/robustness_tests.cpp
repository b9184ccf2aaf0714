// Hostile input thrown at draw: non-finite and huge coordinates, zero areas, w = 0, geometry
// behind the eye, huge texture coordinates, every blend mode. Passing means no crash and, in
// the sanitizer build, no report.
#include <cmath>
#include <limits>
#include <random>

#include "math/mat4.h"
#include "shaders/phong_shaders.h"
#include "raster_test_support.h"

namespace swr::test {
namespace {

class Hostile {
public:
    explicit Hostile(uint32_t seed) : random_(seed) {}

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

    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::mt19937 random_;
};

void randomStates(Rasterizer& raster, Hostile& hostile)
{
    raster.setBlendMode(static_cast<BlendMode>(hostile.integer(-1, 3)));
    raster.setAlphaTest(hostile.integer(0, 1) != 0);
    raster.setSrcFactor(static_cast<uint8_t>(hostile.integer(0, 255)));
    raster.setDstFactor(static_cast<uint8_t>(hostile.integer(0, 255)));
}

TEST(Robustness, HostileClipSpaceTrianglesWithThePhongPixelShader)
{
    Hostile hostile(1);
    Surface texture;
    texture.create(3, 2);
    for (int i = 0; i < 6; ++i) {
        *texture.pixelAddress(i % 3, i / 3) = static_cast<Pixel16>(0x1234 * (i + 1));
    }
    PhongPixelShader phong;
    phong.texture = &texture;
    phong.specularPower = 15.0f;
    for (int size : {4, 7, 15, 16}) {
        TestDevice device(32, 24, size);
        device.raster.setThreadCount(1 + size % 3); // the direct and the banded fill
        device.raster.setPixelShader(&phong);
        for (int i = 0; i < 3000; ++i) {
            if (i % 100 == 0) {
                randomStates(device.raster, hostile);
            }
            std::vector<ClipVertex> v(3);
            for (ClipVertex& vertex : v) {
                for (int k = 0; k < size; ++k) {
                    vertex.f[k] = hostile.value();
                }
                // Mostly in front of the eye, so that many triangles get as far as the filler.
                if (hostile.integer(0, 3) != 0) {
                    vertex.f[3] = std::fabs(vertex.f[3]);
                }
                if (hostile.integer(0, 9) == 0) {
                    vertex.f[3] = 0.0f;
                }
            }
            switch (hostile.integer(0, 5)) {
            case 0: // zero area: a repeated corner
                v[2] = v[0];
                break;
            case 1: // collinear on the screen
                for (int k = 0; k < 4; ++k) {
                    v[2].f[k] = v[0].f[k] + (v[1].f[k] - v[0].f[k]) * 0.5f;
                }
                break;
            default:
                break;
            }
            device.draw(v, {0, 1, 2});
        }
    }
}

struct PhongVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
};

TEST(Robustness, HostileModelVerticesThroughBothPhongShaders)
{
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
    raster.clear(CLEAR_COLOR | CLEAR_DEPTH, Color(128, 128, 128, 255), 1.0f);
    ASSERT_TRUE(raster.setVertexShader(&vertexShader));
    raster.setPixelShader(&pixelShader);

    const Mat4 projection = perspectiveLH(0.75f, 0.9f, 1.0f, 100.0f);
    for (int i = 0; i < 4000; ++i) {
        if (i % 200 == 0) {
            randomStates(raster, hostile);
            // Eyes inside the model, on a vertex, and the odd degenerate camera.
            const Vec3 eye(hostile.value(), hostile.value(), hostile.value());
            const Mat4 view = lookAtLH(eye, Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
            vertexShader.worldViewProjection = (i / 200) % 3 == 0 ? projection : view * projection;
            vertexShader.eyePosition = eye;
            vertexShader.lightPosition = Vec3(hostile.value(), hostile.value(), hostile.value());
        }
        PhongVertex v[4];
        for (PhongVertex& vertex : v) {
            for (float& f : vertex.position) {
                f = hostile.value();
            }
            for (float& f : vertex.normal) {
                f = hostile.value();
            }
            for (float& f : vertex.texCoord) {
                f = hostile.integer(0, 1) != 0 ? hostile.value() : hostile.value() * 1e7f;
            }
        }
        if (hostile.integer(0, 4) == 0) {
            v[1] = v[0]; // zero area
        }
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        raster.draw(v, sizeof(PhongVertex), indices, 6);
    }
}

TEST(Robustness, ExtremeTargetsAndGiantTriangles)
{
    ConstantPixelShader shader(Color(255, 0, 0, 255));
    for (auto [width, height] : {std::pair{1, 1}, std::pair{1, 300}, std::pair{300, 1}, std::pair{0, 0}, std::pair{-3, 5}}) {
        Rasterizer raster;
        raster.init(width, height);
        raster.clear(CLEAR_COLOR | CLEAR_DEPTH, Color(0, 0, 0, 0), 1.0f);
        PassThroughVertexShader vertexShader(4);
        raster.setVertexShader(&vertexShader);
        raster.setPixelShader(&shader);
        const std::vector<ClipVertex> v = {clipVertex(-1e6f, -1e6f, 0.5f, 1.0f), clipVertex(0.0f, 1e6f, 0.5f, 1.0f),
                                           clipVertex(1e6f, -1e6f, 0.5f, 1.0f), clipVertex(-1.0f, 1.0f, 0.0f, 1.0f),
                                           clipVertex(1.0f, 1.0f, 0.0f, 1.0f), clipVertex(1.0f, -1.0f, 1.0f, 1.0f)};
        const uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
        raster.draw(v.data(), sizeof(ClipVertex), indices, 6);
        if (width > 0 && height > 0) {
            EXPECT_EQ(*raster.colorSurface().pixelAddress(0, 0), 0x7C00) << width << "x" << height;
            EXPECT_EQ(*raster.colorSurface().pixelAddress(width - 1, height - 1), 0x7C00) << width << "x" << height;
        }
    }
}

} // namespace
} // namespace swr::test

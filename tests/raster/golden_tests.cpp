// Small synthetic scenes rendered and compared pixel for pixel with stored frames.
//
// The frames live in tests/golden/raster as RGB PNGs. Every scene clears with a colour whose
// alpha flag is clear and drawn pixels never carry it, so the stored 15 bits plus a clear flag
// make the comparison exact at 16 bits. Run with SWR_UPDATE_GOLDEN=1 to rewrite the frames
// instead of comparing (and look at them before committing). A mismatch writes actual.png,
// expected.png and diff.png (differing pixels red over a dimmed expected frame) under
// failures/raster/<scene> in the working directory.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "math/mat4.h"
#include "shaders/phong_shaders.h"
#include "golden_image.h"
#include "raster_test_support.h"

namespace swr::test {
namespace {

constexpr int WIDTH = 128;
constexpr int HEIGHT = 96;
const Color BACKGROUND(48, 56, 72, 0);

std::filesystem::path goldenPath(const std::string& name)
{
    return std::filesystem::path(SWR_TEST_DATA_DIR) / ".." / "golden" / "raster" / (name + ".png");
}

void expectMatchesGolden(const std::string& name, const Surface& frame, bool first)
{
    // Every setup draws the same frame: only the first one writes it.
    if (updatingGoldenImages() && !first) {
        return;
    }
    EXPECT_TRUE(matchesGoldenImage(frame, goldenPath(name).string(), "raster/" + name, GoldenAlpha::Clear));
}

// Every scene is drawn in each of these device configurations; all must give the stored frame.
struct DeviceSetup {
    int threads;
    bool fastPaths;
};
const DeviceSetup SETUPS[] = {{1, true}, {1, false}, {3, true}, {2, false}};

void configure(Rasterizer& raster, const DeviceSetup& setup)
{
    raster.setThreadCount(setup.threads);
    raster.setFastPaths(setup.fastPaths);
}

std::string describe(const DeviceSetup& setup)
{
    return std::to_string(setup.threads) + (setup.fastPaths ? " threads, fast paths" : " threads, general path");
}

// size x size checkerboard of gold and blue with a red texel in the top-left corner, all opaque.
void makeCheckerTexture(Surface& texture, int size)
{
    texture.create(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Color c = (x + y) % 2 == 0 ? Color(230, 200, 60, 255) : Color(40, 90, 200, 255);
            *texture.pixelAddress(x, y) = c.pack();
        }
    }
    *texture.pixelAddress(0, 0) = Color(255, 0, 0, 255).pack();
}

struct ModelVertex {
    Vec3 position;
    Vec3 normal;
    float u, v;
};

// The Phong pair set up as the demo does: the eye and the light brought into model space.
struct PhongScene {
    PhongScene(const Mat4& world, const Vec3& eye, const Vec3& light, const Mat4& projection, int checkerSize)
    {
        makeCheckerTexture(texture, checkerSize);
        const Mat4 view = lookAtLH(eye, Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
        Mat4 worldInverse = identity();
        inverse(world, worldInverse);
        vertexShader.worldViewProjection = world * view * projection;
        vertexShader.eyePosition = transformPoint(eye, worldInverse);
        vertexShader.lightPosition = transformPoint(light, worldInverse);
        pixelShader.texture = &texture;
        pixelShader.specularPower = 15.0f;
        raster.init(WIDTH, HEIGHT);
        raster.clear(CLEAR_COLOR | CLEAR_DEPTH, BACKGROUND, 1.0f);
        raster.setVertexShader(&vertexShader);
        raster.setPixelShader(&pixelShader);
    }

    void draw(const std::vector<ModelVertex>& vertices, const std::vector<uint16_t>& indices)
    {
        raster.draw(vertices.data(), sizeof(ModelVertex), indices.data(), static_cast<int32_t>(indices.size()));
    }

    Surface texture;
    PhongVertexShader vertexShader;
    PhongPixelShader pixelShader;
    Rasterizer raster;
};

static_assert(sizeof(ModelVertex) == 32);

const float ASPECT = static_cast<float>(HEIGHT) / static_cast<float>(WIDTH);

TEST(Golden, TexturedLitQuad)
{
    for (const DeviceSetup& setup : SETUPS) {
        SCOPED_TRACE(describe(setup));
        PhongScene scene(rotationX(0.35f) * rotationY(0.5f), Vec3(0.0f, 0.0f, -3.2f), Vec3(-2.0f, 2.5f, -3.0f),
                         perspectiveLH(ASPECT, 1.0f, 1.0f, 20.0f), 8);
        configure(scene.raster, setup);
        const Vec3 towardEye(0.0f, 0.0f, -1.0f);
        const std::vector<ModelVertex> quad = {
            {Vec3(-1.0f, -1.0f, 0.0f), towardEye, 0.0f, 1.0f},
            {Vec3(-1.0f, 1.0f, 0.0f), towardEye, 0.0f, 0.0f},
            {Vec3(1.0f, 1.0f, 0.0f), towardEye, 1.0f, 0.0f},
            {Vec3(1.0f, -1.0f, 0.0f), towardEye, 1.0f, 1.0f},
        };
        scene.draw(quad, {0, 1, 2, 0, 2, 3});
        expectMatchesGolden("lit_quad", scene.raster.colorSurface(), &setup == &SETUPS[0]);
    }
}

TEST(Golden, ClippedTrianglesCrossingTheScreenEdges)
{
    for (const DeviceSetup& setup : SETUPS) {
        SCOPED_TRACE(describe(setup));
        TestDevice device(WIDTH, HEIGHT, 7);
        configure(device.raster, setup);
        device.raster.clear(CLEAR_COLOR | CLEAR_DEPTH, BACKGROUND, 1.0f);
        VaryingColorPixelShader shader;
        device.raster.setPixelShader(&shader);
        // Normalised device position (x, y), relative depth, w, colour.
        auto vertex = [](float x, float y, float depth, float w, float r, float g, float b) {
            return clipVertex(x * w, y * w, depth * w, w, {r, g, b});
        };
        // Crosses the left, top and bottom edges with strongly different w (perspective-correct
        // colours).
        device.drawTriangle(vertex(-1.5f, 0.8f, 0.6f, 1.0f, 255.0f, 0.0f, 0.0f),
                            vertex(0.9f, 1.4f, 0.6f, 2.0f, 0.0f, 255.0f, 0.0f),
                            vertex(0.2f, -1.6f, 0.6f, 3.0f, 0.0f, 0.0f, 255.0f));
        // Nearer, crossing the right and bottom edges, partly over the first.
        device.drawTriangle(vertex(0.3f, 0.2f, 0.2f, 1.0f, 255.0f, 255.0f, 255.0f),
                            vertex(1.8f, 0.1f, 0.2f, 1.5f, 255.0f, 255.0f, 0.0f),
                            vertex(0.6f, -1.9f, 0.2f, 0.8f, 0.0f, 255.0f, 255.0f));
        // Farther than the first where they overlap: only its uncovered part shows.
        device.drawTriangle(vertex(-0.9f, -0.2f, 0.9f, 1.0f, 255.0f, 128.0f, 0.0f),
                            vertex(-0.2f, 0.1f, 0.9f, 1.0f, 255.0f, 128.0f, 0.0f),
                            vertex(-0.8f, -1.3f, 0.9f, 1.0f, 128.0f, 0.0f, 255.0f));
        expectMatchesGolden("clipped_triangles", device.raster.colorSurface(), &setup == &SETUPS[0]);
    }
}

// A cube of side 2 about the origin: 6 faces of 4 vertices, outward normals, clockwise from
// outside.
void makeCube(std::vector<ModelVertex>& vertices, std::vector<uint16_t>& indices)
{
    const Vec3 normals[6] = {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};
    for (const Vec3& n : normals) {
        // Two axes spanning the face.
        const Vec3 a = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 b = cross(n, a);
        const uint16_t base = static_cast<uint16_t>(vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            vertices.push_back({n + a * c[0] + b * c[1], n, (c[0] + 1.0f) * 0.5f, (c[1] + 1.0f) * 0.5f});
        }
        const Vec3 p0 = vertices[base].position;
        const Vec3 p1 = vertices[base + 1].position;
        const Vec3 p2 = vertices[base + 2].position;
        if (dot(cross(p1 - p0, p2 - p0), n) > 0.0f) {
            indices.insert(indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                                           static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
        } else {
            indices.insert(indices.end(), {base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1), base,
                                           static_cast<uint16_t>(base + 3), static_cast<uint16_t>(base + 2)});
        }
    }
}

TEST(Golden, CubeCrossingTheNearPlane)
{
    std::vector<ModelVertex> vertices;
    std::vector<uint16_t> indices;
    makeCube(vertices, indices);
    for (const DeviceSetup& setup : SETUPS) {
        SCOPED_TRACE(describe(setup));
        // The eye is 0.6 units from the nearest corner with the near plane at 1: the corner is cut.
        PhongScene scene(rotationY(0.3f), Vec3(1.2f, 1.4f, -1.9f), Vec3(3.0f, 4.0f, -2.0f),
                         perspectiveLH(ASPECT, 1.2f, 1.0f, 30.0f), 5);
        configure(scene.raster, setup);
        scene.draw(vertices, indices);
        expectMatchesGolden("near_cube", scene.raster.colorSurface(), &setup == &SETUPS[0]);
    }
}

} // namespace
} // namespace swr::test

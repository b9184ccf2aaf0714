// Every material of a model reaches the one texture the model file carries: colours as solid
// patches, images in their own regions, tiling by repetition, glTF colour factors in linear
// light. Checked on the written files, by sampling the texture the way the renderer does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "import/converter.h"
#include "import/material_atlas.h"
#include "import_test_support.h"

namespace swr::import {
namespace {

using test::IMPORT_DATA_DIR;
using test::ScratchFolder;

struct Converted {
    ScratchFolder folder;
    ModelResult result;
    Model model;
};

void convertUnfitted(const std::string& input, Converted& out)
{
    ModelOptions options;
    options.inputPath = input;
    options.outputDirectory = out.folder.path().string();
    options.fit = false;
    std::string error;
    ASSERT_TRUE(convertModel(options, out.result, error)) << error;
    test::loadModel(out.result.modelPath, out.model);
}

// Within one step of the 5-bit channels.
::testing::AssertionResult closeColor(const Color& actual, int red, int green, int blue)
{
    const int channels[3][2] = {{actual.red, red}, {actual.green, green}, {actual.blue, blue}};
    for (const auto& c : channels) {
        if (std::abs(c[0] - c[1]) > 9) {
            return ::testing::AssertionFailure() << "(" << int(actual.red) << ", " << int(actual.green) << ", "
                                                 << int(actual.blue) << ") is not (" << red << ", " << green << ", "
                                                 << blue << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The loaded texture coordinate of the vertex at a source position (the models here are
// converted without fitting, so positions are the source's).
bool texCoordAt(const Model& model, float x, float y, Vec2& uv, int* meshIndex = nullptr)
{
    for (int32_t m = 0; m < model.meshCount; ++m) {
        for (int32_t i = 0; i < model.meshes[m].vertexCount; ++i) {
            const Vertex& v = model.meshes[m].vertices[i];
            if (v.position.x == x && v.position.y == y && v.normal.z > 0.0f) {
                uv = v.texCoord;
                if (meshIndex != nullptr) {
                    *meshIndex = m;
                }
                return true;
            }
        }
    }
    return false;
}

// What the renderer shows at source texture coordinate (s, t) of a square whose corners (x0, 0),
// (x0 + 1, 0) and (x0, 1) carry the source coordinates (0, 0), (1, 0) and (0, 1) scaled by span:
// the loaded coordinates interpolated there, sampled as the pixel shader samples.
Color showAt(const Model& model, float x0, float span, double s, double t)
{
    Vec2 origin(0.0f, 0.0f), alongU(0.0f, 0.0f), alongV(0.0f, 0.0f);
    EXPECT_TRUE(texCoordAt(model, x0, 0.0f, origin) && texCoordAt(model, x0 + span, 0.0f, alongU) &&
                texCoordAt(model, x0, span, alongV));
    const double fu = s / span;
    const double fv = t / span;
    const float u = static_cast<float>(origin.x + fu * (alongU.x - origin.x) + fv * (alongV.x - origin.x));
    const float v = static_cast<float>(origin.y + fu * (alongU.y - origin.y) + fv * (alongV.y - origin.y));
    return model.materials[0].sample(u, v, true);
}

// The texels a mesh's coordinates reach: inclusive column and row bounds.
struct TexelBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool overlaps(const TexelBox& other) const
    {
        return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
    }
};

TexelBox texelsOf(const Model& model, int32_t m)
{
    const Surface& texture = model.materials[0];
    TexelBox box;
    for (int32_t i = 0; i < model.meshes[m].vertexCount; ++i) {
        const Vec2& uv = model.meshes[m].vertices[i].texCoord;
        const int x = static_cast<int>(uv.x * static_cast<float>(texture.width() - 1));
        const int y = static_cast<int>(uv.y * static_cast<float>(texture.height() - 1));
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

TEST(MaterialAtlas, ColouredAndTexturedMaterialsEachKeepTheirLook)
{
    // Three unit squares at x = 0, 2 and 4: MTL Kd (0.8, 0.1, 0.1), the quadrants image (its Kd is
    // ignored), and Kd (0.2, 0.6, 0.3).
    Converted c;
    convertUnfitted(IMPORT_DATA_DIR + "/materials.obj", c);
    EXPECT_EQ(c.result.materialsBaked, 3u);
    ASSERT_EQ(c.model.meshCount, 3);

    const struct {
        float x0;
        int red, green, blue;
    } solids[] = {{0.0f, 204, 26, 26}, {4.0f, 51, 153, 77}};
    for (const auto& solid : solids) {
        for (double s : {0.0, 0.3, 1.0}) {
            for (double t : {0.0, 0.7, 1.0}) {
                EXPECT_TRUE(closeColor(showAt(c.model, solid.x0, 1.0f, s, t), solid.red, solid.green, solid.blue))
                    << "square at " << solid.x0 << ", (" << s << ", " << t << ")";
            }
        }
    }
    // The picture: red, green over blue, yellow, at every texel centre and at the corners.
    const int quadrants[2][2][3] = {{{0, 0, 255}, {255, 255, 0}}, {{255, 0, 0}, {0, 255, 0}}};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const int* rgb = quadrants[j / 2][i / 2];
            EXPECT_TRUE(closeColor(showAt(c.model, 2.0f, 1.0f, (i + 0.5) / 4, (j + 0.5) / 4), rgb[0], rgb[1], rgb[2]))
                << "texel " << i << ", " << j;
        }
    }
    EXPECT_TRUE(closeColor(showAt(c.model, 2.0f, 1.0f, 0.0, 0.0), 0, 0, 255));
    EXPECT_TRUE(closeColor(showAt(c.model, 2.0f, 1.0f, 1.0, 1.0), 0, 255, 0));

    // No material reaches into another's region.
    const TexelBox boxes[] = {texelsOf(c.model, 0), texelsOf(c.model, 1), texelsOf(c.model, 2)};
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            EXPECT_FALSE(boxes[a].overlaps(boxes[b])) << "meshes " << a << " and " << b;
        }
    }
}

TEST(MaterialAtlas, TiledCoordinatesRepeatTheImageAndAStrayTriangleCostsNothing)
{
    // A 3 x 3 floor with coordinates 0..3 over a 4 x 2 image of eight different colours, and a
    // triangle with u from 37 to 37.5.
    Converted c;
    convertUnfitted(IMPORT_DATA_DIR + "/tiled.obj", c);
    // Three copies each way and a gutter of two texels around them.
    EXPECT_EQ(c.model.materials[0].width(), 3 * 4 + 4);
    EXPECT_EQ(c.model.materials[0].height(), 3 * 2 + 4);
    const int image[2][4][3] = {{{0, 0, 0}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}},
                                {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}};
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 12; ++i) {
            // Texel centres of the repeated image; t counts from the bottom row of the image.
            const int* rgb = image[j % 2][i % 4];
            EXPECT_TRUE(closeColor(showAt(c.model, 0.0f, 3.0f, (i + 0.5) / 4, (j + 0.5) / 2), rgb[0], rgb[1],
                                   rgb[2]))
                << "texel " << i << ", " << j;
        }
    }
    // The stray triangle reads the left half of the image's bottom row.
    Vec2 uv(0.0f, 0.0f);
    ASSERT_TRUE(texCoordAt(c.model, 4.0f, 0.0f, uv));
    EXPECT_TRUE(closeColor(c.model.materials[0].sample(uv.x, uv.y, true), 0, 0, 0));
    ASSERT_TRUE(texCoordAt(c.model, 4.5f, 0.0f, uv));
    EXPECT_TRUE(closeColor(c.model.materials[0].sample(uv.x, uv.y, true), 0, 255, 255));
}

TEST(MaterialAtlas, GltfBaseColourMultipliesTheImageInLinearLight)
{
    // skinned.gltf: base colour (0.5, 0.214041, 0) and no image, linear: sRGB (188, 128, 0).
    // double_sided.gltf: the quadrants image times (1, 0.5, 1): a full green channel becomes
    // sRGB 188; a single material with coordinates in [0, 1] keeps the image's size.
    Converted solid;
    convertUnfitted(IMPORT_DATA_DIR + "/skinned.gltf", solid);
    const Surface& patch = solid.model.materials[0];
    ASSERT_EQ(patch.width(), 1);
    EXPECT_TRUE(closeColor(unpack(*patch.pixelAddress(0, 0)), 188, 128, 0));

    Converted tinted;
    convertUnfitted(IMPORT_DATA_DIR + "/double_sided.gltf", tinted);
    const Surface& texture = tinted.model.materials[0];
    ASSERT_EQ(texture.width(), 4);
    const struct {
        int x, y, red, green, blue;
    } texels[] = {{0, 0, 255, 0, 0}, {3, 0, 0, 188, 0}, {0, 3, 0, 0, 255}, {3, 3, 255, 188, 0}};
    for (const auto& t : texels) {
        EXPECT_TRUE(closeColor(unpack(*texture.pixelAddress(t.x, t.y)), t.red, t.green, t.blue)) << t.x << ", " << t.y;
    }
}

TEST(MaterialAtlas, RegionsBeyondTheBudgetAreScaledDownAndStayApart)
{
    // Two 8 x 8 images, each on its own triangle with coordinates 0..2 (two copies each way):
    // 2 x (16 + 4) texels wide at full size, far beyond a 24 x 24 budget.
    SourceModel model;
    for (uint8_t shade : {0, 255}) {
        SourceMaterial material;
        material.image.width = 8;
        material.image.height = 8;
        material.image.pixels.assign(8 * 8 * 4, shade);
        material.imageSource = "image " + std::to_string(shade);
        model.materials.push_back(material);
        SourceMesh mesh;
        mesh.material = static_cast<uint32_t>(model.meshes.size());
        for (const Vec2& uv : {Vec2(0.0f, 0.0f), Vec2(2.0f, 0.0f), Vec2(0.0f, 2.0f)}) {
            Vertex vertex;
            vertex.texCoord = uv;
            mesh.vertices.push_back(vertex);
        }
        mesh.indices = {0, 1, 2};
        model.meshes.push_back(mesh);
    }
    const BakedTexture baked = bakeMaterials(model, 24);
    EXPECT_LE(baked.image.width, 24);
    EXPECT_LE(baked.image.height, 24);
    ASSERT_EQ(baked.warnings.size(), 1u);
    EXPECT_NE(baked.warnings[0].find("scaled"), std::string::npos) << baked.warnings[0];
    // Every corner, read the way the renderer reads it after loading, shows its own image.
    for (const SourceMesh& mesh : model.meshes) {
        for (const Vertex& vertex : mesh.vertices) {
            const float v = 1.0f - vertex.texCoord.y;
            const int x = static_cast<int>(vertex.texCoord.x * static_cast<float>(baked.image.width - 1));
            const int y = static_cast<int>(v * static_cast<float>(baked.image.height - 1));
            EXPECT_EQ(baked.image.pixel(x, y)[0], mesh.material == 0 ? 0 : 255) << x << ", " << y;
        }
    }
}

TEST(MaterialAtlas, TextureOptionKeepsItsImageAndTheCoordinates)
{
    ScratchFolder folder;
    ModelOptions options;
    options.inputPath = IMPORT_DATA_DIR + "/tiled.obj";
    options.outputDirectory = folder.path().string();
    options.texturePath = IMPORT_DATA_DIR + "/quadrants.png";
    options.fit = false;
    ModelResult result;
    std::string error;
    ASSERT_TRUE(convertModel(options, result, error)) << error;
    EXPECT_EQ(result.materialsBaked, 0u);
    EXPECT_EQ(result.textureSummary(), result.texturePath + ": 4x4, from " + options.texturePath);
    Model model;
    test::loadModel(result.modelPath, model);
    EXPECT_EQ(model.materials[0].width(), 4);
    Vec2 uv(0.0f, 0.0f);
    ASSERT_TRUE(texCoordAt(model, 3.0f, 3.0f, uv));
    EXPECT_EQ(uv.x, 3.0f);
    EXPECT_EQ(uv.y, -2.0f); // 1 - v
}

} // namespace
} // namespace swr::import

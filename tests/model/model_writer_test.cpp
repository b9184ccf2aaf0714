// The model writer against the loader: whatever is written loads back as the geometry that
// was meant, in every layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "model/model.h"
#include "model/model_writer.h"
#include "temp_dir.h"

namespace swr {
namespace {

using testing::TempDir;

// A 2 x 1 texture.
const std::string WOOD_TEXTURE("\x02\x00\x01\x00\x1F\xFC\x00\x00", 8);

// The float arguments widen exactly to double, so every value that is written is a float, and
// loaded floats can be compared with ==.
std::array<double, 3> triple(float x, float y, float z)
{
    return {x, y, z};
}

// Random floats of every magnitude the geometry meets, tiny ones and 0 included.
class FloatSource {
public:
    // The value is a uniform draw in [-1, 1) scaled by 2^e, with e from -40 to 12. For example, e
    // = 3 and a draw of -0.5 give -4.0. A draw of zero yields 0.
    float next()
    {
        const float magnitude = std::ldexp(1.0f, exponent_(random_));
        return static_cast<float>(unit_(random_)) * magnitude;
    }

private:
    // A fixed seed makes the sample model the same on every run.
    std::mt19937 random_{15};
    std::uniform_real_distribution<double> unit_{-1.0, 1.0};
    std::uniform_int_distribution<int> exponent_{-40, 12};
};

ModelFileContents sampleModel()
{
    FloatSource floats;
    ModelFileContents model;
    ModelFileMaterial& material = model.materials.emplace_back();
    // Quotes and control characters must not cut the string short.
    material.name = "board \"walnut\"\n";
    material.ambientColor = triple(0.2f, 0.2f, 0.2f);
    material.textureName = "wood";

    // The second mesh has a non-zero origin, so the frame is written and then added back by the
    // loader.
    for (const std::array<double, 3>& origin : {triple(0.0f, 0.0f, 0.0f), triple(25.0f, -0.5f, -14.0f)}) {
        ModelFileMesh& mesh = model.meshes.emplace_back();
        mesh.name = "piece";
        mesh.origin = origin;
        for (int k = 0; k < 40; ++k) {
            mesh.vertices.push_back({triple(floats.next(), floats.next(), floats.next()),
                                     triple(floats.next(), floats.next(), floats.next()),
                                     {floats.next(), floats.next()}});
        }
        // t runs from 0 to 37, which gives 38 triangles (t, t + 2, t + 1) that use all 40
        // vertices.
        for (uint32_t t = 0; t + 2 < 40; ++t) {
            mesh.indices.insert(mesh.indices.end(), {t, t + 2, t + 1});
        }
    }
    return model;
}

void appendFixedNine(std::string& out, double value)
{
    char text[64];
    // "%.9f" never uses an exponent and always writes a point, so the reader accepts the text as a
    // decimal number.
    std::snprintf(text, sizeof text, "%.9f", value);
    out += text;
}

Vec3 loadedPosition(const std::array<double, 3>& position, const std::array<double, 3>& origin)
{
    // The loader adds the frame to each position in float.
    return Vec3(static_cast<float>(position[0]) + static_cast<float>(origin[0]),
                static_cast<float>(position[1]) + static_cast<float>(origin[1]),
                static_cast<float>(position[2]) + static_cast<float>(origin[2]));
}

void expectLoadsAsWritten(const ModelFileContents& written, const Model& model)
{
    ASSERT_EQ(model.materialCount, 1);
    EXPECT_EQ(model.materials[0].width(), 2);
    ASSERT_EQ(model.meshCount, static_cast<int32_t>(written.meshes.size()));
    for (int32_t j = 0; j < model.meshCount; ++j) {
        const ModelFileMesh& expected = written.meshes[static_cast<size_t>(j)];
        const Mesh& mesh = model.meshes[j];
        ASSERT_EQ(mesh.vertexCount, static_cast<int32_t>(expected.vertices.size()));
        for (int32_t k = 0; k < mesh.vertexCount; ++k) {
            const ModelFileVertex& v = expected.vertices[static_cast<size_t>(k)];
            const Vertex& loaded = mesh.vertices[k];
            // The expected position repeats the loader's float addition, so that rounding on both
            // sides matches and EXPECT_EQ can demand exact equality.
            const Vec3 position = loadedPosition(v.position, expected.origin);
            EXPECT_EQ(loaded.position.x, position.x) << "mesh " << j << " vertex " << k;
            EXPECT_EQ(loaded.position.y, position.y) << "mesh " << j << " vertex " << k;
            EXPECT_EQ(loaded.position.z, position.z) << "mesh " << j << " vertex " << k;
            EXPECT_EQ(loaded.normal.x, static_cast<float>(v.normal[0]));
            EXPECT_EQ(loaded.normal.y, static_cast<float>(v.normal[1]));
            EXPECT_EQ(loaded.normal.z, static_cast<float>(v.normal[2]));
            EXPECT_EQ(loaded.texCoord.x, static_cast<float>(v.texCoord[0]));
            // The file counts v from the bottom of the image, the loaded model from the top.
            EXPECT_EQ(loaded.texCoord.y, 1.0f - static_cast<float>(v.texCoord[1]));
        }
        ASSERT_EQ(mesh.indexCount, static_cast<int32_t>(expected.indices.size()));
        for (int32_t i = 0; i < mesh.indexCount; ++i) {
            // Indices must come back in the written order: the writer's reversal and the loader's
            // reversal cancel out.
            EXPECT_EQ(mesh.indices[i], expected.indices[static_cast<size_t>(i)]) << "mesh " << j << " index " << i;
        }
    }
}

TEST(ModelWriter, WrittenModelsLoadBackExactly)
{
    TempDir dir;
    dir.write("wood.dib16", WOOD_TEXTURE);
    const ModelFileContents written = sampleModel();
    // The default layout is used, which the next test calls tabbed.
    const std::string text = formatModelText(written);
    Model model;
    ASSERT_TRUE(model.loadFromMemory(text.data(), text.size(), dir.path(), "written.tmd")) << model.errorMessage();
    expectLoadsAsWritten(written, model);
}

TEST(ModelWriter, LayoutsChangeOnlyTheText)
{
    TempDir dir;
    dir.write("wood.dib16", WOOD_TEXTURE);
    // Values that nine decimals hold exactly, so that both layouts describe the same model.
    ModelFileContents written;
    ModelFileMaterial& material = written.materials.emplace_back();
    material.textureName = "wood";
    ModelFileMesh& mesh = written.meshes.emplace_back();
    mesh.origin = triple(1.0f, 2.0f, 3.0f);
    // Every value here is a multiple of 1/8 or a small integer, which nine fixed decimals hold
    // exactly.
    mesh.vertices.push_back({triple(0.5f, -0.25f, 2.0f), triple(0.0f, 0.0f, 1.0f), {0.125, 0.25}});
    mesh.vertices.push_back({triple(-1.5f, 0.0f, 0.75f), triple(1.0f, 0.0f, 0.0f), {1.0, 0.0}});
    mesh.vertices.push_back({triple(4.0f, 8.0f, -16.0f), triple(0.0f, -1.0f, 0.0f), {0.0, 1.0}});
    mesh.indices = {0, 1, 2};

    // This layout uses a two-space entry indent, no list indent and fixed nine-decimal numbers
    // instead of the default writer.
    ModelTextLayout spaced;
    spaced.entryIndent = "  ";
    spaced.listIndent = "";
    spaced.appendNumber = appendFixedNine;
    const std::string tabbed = formatModelText(written);
    const std::string fixed = formatModelText(written, spaced);
    EXPECT_NE(tabbed, fixed);
    // The origin z of 3 appears as -3.000000000, because file z is the negation of the model's z
    // and the loader negates it back.
    EXPECT_NE(fixed.find("\n  frame 1.000000000 2.000000000 -3.000000000 "), std::string::npos) << fixed;
    // Indices {0, 1, 2} appear as "face 2 1 0" at the start of a line, because the list indent is
    // empty and the file's winding order is reversed.
    EXPECT_NE(fixed.find("\nface 2 1 0\n"), std::string::npos) << fixed;

    // Both texts must load into the same model, since a layout may change only the text.
    for (const std::string* text : {&tabbed, &fixed}) {
        Model model;
        ASSERT_TRUE(model.loadFromMemory(text->data(), text->size(), dir.path(), "written.tmd"))
            << model.errorMessage();
        expectLoadsAsWritten(written, model);
    }
}

} // namespace
} // namespace swr

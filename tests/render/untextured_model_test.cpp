// A model without materials (or whose first material names no texture) is drawn with a plain
// white texture instead of reading an empty surface.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/program.h"
#include "app/scene.h"
#include "surface/painter.h"

namespace swr {
namespace {

// A square facing the viewer at the start position, written as two triangles in both windings
// so that whichever faces the camera is drawn.
const char* const SQUARE_MESH = R"(
mesh {
  numVerts 4
  vertices {
    vertex 15.0 0.0 -10.0 0.0 1.0 0.0 0.0 0.0
    vertex 35.0 0.0 -10.0 0.0 1.0 0.0 1.0 0.0
    vertex 35.0 0.0 10.0 0.0 1.0 0.0 1.0 1.0
    vertex 15.0 0.0 10.0 0.0 1.0 0.0 0.0 1.0
  }
  numFaces 4
  faces { face 0 1 2 face 0 2 3 face 2 1 0 face 3 2 0 }
}
)";

std::string writeModel(const std::string& name, const std::string& materials)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    EXPECT_NE(file, nullptr);
    const std::string text = materials + "numMeshes 1\n" + SQUARE_MESH;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path.string();
}

TEST(UntexturedModel, IsDrawnWithAWhiteTexture)
{
    const struct {
        const char* name;
        std::string materials;
    } cases[] = {
        {"swr_no_materials.tmd", "numMaterials 0\n"},
        {"swr_material_without_texture.tmd", "numMaterials 1 material { name \"plain\" }\n"},
    };
    for (const auto& modelCase : cases) {
        SCOPED_TRACE(modelCase.name);
        Program program;
        program.settings.modelPath = writeModel(modelCase.name, modelCase.materials);
        program.framebuffer.create(320, 200);
        std::string error;
        ASSERT_TRUE(initScene(program, error)) << error;
        Painter painter = program.framebuffer.makePainter();
        renderFrame(program, painter);

        // The centre of the square: lit white with the alpha flag clear (a drawn pixel), grey
        // where the light grazes; in any case not the clear colour.
        const Pixel16 centre = *program.framebuffer.pixelAddress(160, 100);
        EXPECT_NE(centre, Color(155, 155, 155, 255).pack());
        EXPECT_EQ(centre & 0x8000, 0);
        const uint32_t red = (centre >> 10) & 31, green = (centre >> 5) & 31, blue = centre & 31;
        EXPECT_EQ(red, green);
        EXPECT_EQ(green, blue);
        EXPECT_GT(red, 0u);
        std::filesystem::remove(program.settings.modelPath);
    }
}

} // namespace
} // namespace swr

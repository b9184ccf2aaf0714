// Golden frames of converted fixtures in the demo scene: several materials side by side, a tiled
// floor, and a double-sided sheet seen from behind.
// SWR_UPDATE_GOLDEN=1 rewrites the expected files instead of comparing.
#include <gtest/gtest.h>

#include "app/program.h"
#include "app/scene.h"
#include "golden_image.h"
#include "import/converter.h"
#include "import_test_support.h"
#include "surface/painter.h"

namespace swr::import {
namespace {

using test::IMPORT_DATA_DIR;
using test::ScratchFolder;

const std::string GOLDEN_DIR = IMPORT_DATA_DIR + "/golden";

TEST(ImportGolden, ConvertedFixturesMatchTheGoldenFrames)
{
    const struct {
        const char* input;
        float angle;
        const char* golden;
    } cases[] = {
        {"materials.obj", 0.3f, "materials"},
        {"tiled.obj", 0.0f, "tiled"},
        {"double_sided.gltf", 2.8f, "double_sided_behind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        ScratchFolder folder;
        ModelOptions options;
        options.inputPath = IMPORT_DATA_DIR + "/" + c.input;
        options.outputDirectory = folder.path().string();
        ModelResult result;
        std::string error;
        ASSERT_TRUE(convertModel(options, result, error)) << error;

        Program program;
        program.settings.modelPath = result.modelPath;
        program.settings.textureDirectory = folder.path().string();
        program.framebuffer.create(320, 200);
        ASSERT_TRUE(initScene(program, error)) << error;
        program.orbitAngle = c.angle;
        Painter painter = program.framebuffer.makePainter();
        renderFrame(program, painter);

        EXPECT_TRUE(test::matchesGoldenImage(program.framebuffer, GOLDEN_DIR + "/" + c.golden + ".png",
                                             std::string("import_") + c.golden));
    }
}

} // namespace
} // namespace swr::import

// Golden frames of the shipped chess model from several cameras, the start view included, with
// the eye at the model's centre (distance 0, clear colour only) and behind it (negative distance).
// SWR_UPDATE_GOLDEN=1 rewrites the expected files instead of comparing.
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "app/scene.h"
#include "golden_image.h"
#include "surface/painter.h"

namespace swr {
namespace {

const std::string GOLDEN_DIR = std::string(SWR_TEST_DATA_DIR) + "/../golden/scene";

struct GoldenCamera {
    const char* name;
    float angle;
    float distance;
};

const GoldenCamera CAMERAS[] = {
    {"start", 0.0f, 60.0f},
    {"turned_left", -0.8f, 60.0f},
    {"turned_right_close", 1.6f, 30.0f},
    {"from_behind", 3.1f, 45.0f},
    {"far", 5.0f, 150.0f},
    {"inside_near_plane", 0.5f, 6.0f},
    {"distance_zero", 1.0f, 0.0f},
    {"negative_distance", 0.3f, -55.0f},
};

TEST(SceneGolden, ShippedModelFramesMatchTheGoldenFiles)
{
    Program program;
    program.settings.modelPath = std::string(SWR_ASSETS_DIR) + "/chess.tmd";
    program.settings.textureDirectory = SWR_ASSETS_DIR;
    program.framebuffer.create(320, 200);
    std::string error;
    ASSERT_TRUE(initScene(program, error)) << error;

    for (const GoldenCamera& camera : CAMERAS) {
        SCOPED_TRACE(camera.name);
        program.orbitAngle = camera.angle;
        program.orbitDistance = camera.distance;
        Painter painter = program.framebuffer.makePainter();
        renderFrame(program, painter);

        // RGBA keeps the alpha flag: the clear colour has it, drawn pixels do not.
        EXPECT_TRUE(test::matchesGoldenImage(program.framebuffer, GOLDEN_DIR + "/" + camera.name + ".png",
                                             std::string("scene_") + camera.name));
    }
}

} // namespace
} // namespace swr

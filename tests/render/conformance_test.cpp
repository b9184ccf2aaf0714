// The demo scene must reproduce, bit for bit, frames drawn by an independent implementation of
// the same pipeline, over cameras that turn both ways, cut the near plane, sit at distance 0 and
// look from behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/scene.h"
#include "frame_compare.h"
#include "surface/painter.h"

namespace swr {
namespace {

// The directory comes from a macro given at build time; the frames and the model both sit under
// it.
const std::string REFERENCE_DIR = std::string(SWR_TEST_DATA_DIR) + "/reference";

struct Camera {
    std::string name;
    float angle;
    float distance;
};

// Frame files are named angleA_distanceD.dib16 with A and D the float literals.
std::vector<Camera> referenceCameras()
{
    std::vector<Camera> cameras;
    for (const auto& entry : std::filesystem::directory_iterator(REFERENCE_DIR + "/frames")) {
        const std::string stem = entry.path().stem().string();
        const size_t split = stem.find("_distance");
        // Skips files that do not fit the pattern. For example, the stem "angle0.6_distance40"
        // splits at 8: substr(5, 3) gives "0.6" and substr(17), past the nine characters of
        // "_distance", gives "40".
        if (entry.path().extension() != ".dib16" || stem.rfind("angle", 0) != 0 || split == std::string::npos) {
            continue;
        }
        const float angle = std::stof(stem.substr(5, split - 5));
        const float distance = std::stof(stem.substr(split + 9));
        cameras.push_back({stem, angle, distance});
    }
    // directory_iterator's order is unspecified, so cameras are sorted by name to run in a fixed
    // order.
    std::sort(cameras.begin(), cameras.end(), [](const Camera& a, const Camera& b) { return a.name < b.name; });
    return cameras;
}

class ReferenceFrames : public ::testing::Test {
protected:
    // Loads the scene once for the whole suite. The result and any error are kept, and the test
    // asserts on them, so a failed load is reported with its message.
    static void SetUpTestSuite()
    {
        program = new Program;
        program->settings.modelPath = REFERENCE_DIR + "/model/chess.tmd";
        program->settings.textureDirectory = REFERENCE_DIR + "/model";
        program->framebuffer.create(320, 200);
        std::string error;
        loaded = initScene(*program, error);
        loadError = error;
    }
    static void TearDownTestSuite()
    {
        delete program;
        program = nullptr;
    }

    static Program* program;
    static bool loaded;
    static std::string loadError;
};

Program* ReferenceFrames::program = nullptr;
bool ReferenceFrames::loaded = false;
std::string ReferenceFrames::loadError;

TEST_F(ReferenceFrames, EveryFrameIsReproducedExactly)
{
    ASSERT_TRUE(loaded) << loadError;
    const std::vector<Camera> cameras = referenceCameras();
    // Requires at least 20 frames, so an empty or partly copied directory cannot pass with nothing
    // checked.
    ASSERT_GE(cameras.size(), 20u);
    for (const Camera& camera : cameras) {
        SCOPED_TRACE(camera.name);
        Surface expected;
        std::string error;
        ASSERT_TRUE(expected.loadDib16((REFERENCE_DIR + "/frames/" + camera.name + ".dib16").c_str(), &error))
            << error;

        // The one shared program is reused; only the camera changes between frames, and each
        // render overwrites the framebuffer.
        program->orbitAngle = camera.angle;
        program->orbitDistance = camera.distance;
        Painter painter = program->framebuffer.makePainter();
        renderFrame(*program, painter);

        const test::FrameDifference difference = test::compareFrames(expected, program->framebuffer);
        // A size mismatch fails too, whatever the pixel count says.
        if (difference.differingPixels != 0 || !difference.sameSize) {
            // ADD_FAILURE rather than ASSERT, so the remaining cameras are still checked. The
            // value returned by saveFailureImages is streamed after "images in".
            ADD_FAILURE() << test::describe(difference) << "; images in "
                          << test::saveFailureImages("reference_" + camera.name, expected, program->framebuffer);
        }
    }
}

} // namespace
} // namespace swr

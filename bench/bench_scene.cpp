/*
 * Builds the scene every benchmark draws. benchModelPath picks the model file from an environment
 * variable, the shipped assets or the test data, in that order. makeScene loads that file into a
 * new Program with a framebuffer of the asked size and draws one frame, so the shaders already
 * hold a frame's state when a benchmark starts.
 */
#include "bench_scene.h"

#include <cstdlib>
#include <filesystem>

#include "app/scene.h"
#include "surface/painter.h"

namespace swr::bench {

std::string benchModelPath()
{
    // An empty SWR_BENCH_MODEL counts as unset and falls through to the shipped file.
    if (const char* chosen = std::getenv("SWR_BENCH_MODEL"); chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    const std::filesystem::path shipped = std::filesystem::path(SWR_ASSETS_DIR) / "chess.tmd";
    // With the error_code overload a failing check does not throw; it reads as absent, and the
    // test-data copy is used.
    std::error_code ignored;
    if (std::filesystem::exists(shipped, ignored)) {
        return shipped.string();
    }
    return (std::filesystem::path(SWR_TEST_DATA_DIR) / "reference" / "model" / "chess.tmd").string();
}

std::unique_ptr<Program> makeScene(int width, int height, std::string& error)
{
    auto program = std::make_unique<Program>();
    const std::string modelPath = benchModelPath();
    program->settings.modelPath = modelPath;
    const std::filesystem::path folder = std::filesystem::path(modelPath).parent_path();
    // A bare file name has an empty parent path, so textures are then looked up in the current
    // directory.
    program->settings.textureDirectory = folder.empty() ? std::string(".") : folder.string();
    program->settings.width = width;
    program->settings.height = height;
    program->framebuffer.create(width, height);
    // Checked before initScene so that an allocation failure gets its own message.
    if (program->framebuffer.pixels() == nullptr) {
        error = "cannot allocate the framebuffer";
        return nullptr;
    }
    if (!initScene(*program, error)) {
        return nullptr;
    }
    program->orbitAngle = 0.0f;
    program->orbitDistance = 60.0f;
    Painter painter = program->framebuffer.makePainter();
    renderFrame(*program, painter);
    return program;
}

} // namespace swr::bench

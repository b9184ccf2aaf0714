// swr-pipeline-pictures: draws one frame of the demo scene and writes a picture of each stage of
// its road through the renderer: the shaded vertices, the clipped polygons, the bands and the
// threads that filled them, the depth buffer and the final frame (docs/pipeline.md).
//
// Everything but the bands is read through the renderer's public functions and state: the
// vertex shader and triangle set-up are run again here over the same model with the same
// uniforms, and the depth buffer is read after the frame. The bands come from a BandObserver
// set on the device while the frame is drawn.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "app/scene.h"
#include "band_recorder.h"
#include "image/image_file.h"
#include "stage_pictures.h"
#include "surface/painter.h"

namespace {

using namespace swr;

constexpr const char* PROGRAM_NAME = "swr-pipeline-pictures";

struct Options {
    std::string modelPath = "chess.tmd";
    // The model's folder, where its textures are looked up (empty for the working directory).
    std::string textureDirectory;
    std::string folder = ".";
    float angle = 0.0f;
    float distance = 60.0f;
    int width = 320;
    int height = 200;
    int threads = 4;
    int scale = 2;
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, message.c_str());
    return 1;
}

bool write(const Surface& picture, const std::string& folder, const char* name, std::string& error)
{
    const std::string path = (std::filesystem::path(folder) / name).string();
    if (!writeImage(picture, path, error)) {
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

int run(const Options& options)
{
    static Program program;
    program.settings.modelPath = options.modelPath;
    program.settings.width = options.width;
    program.settings.height = options.height;
    program.settings.textureDirectory = options.textureDirectory;
    program.framebuffer.create(options.width, options.height);
    std::string error;
    if (program.framebuffer.pixels() == nullptr) {
        return fail("cannot allocate a frame of that size");
    }
    if (!initScene(program, error)) {
        return fail(error);
    }
    std::error_code failed;
    std::filesystem::create_directories(options.folder, failed);
    if (failed) {
        return fail(options.folder + ": " + failed.message());
    }
    Rasterizer& rasterizer = program.rasterizer;
    rasterizer.setThreadCount(options.threads);
    program.orbitAngle = options.angle;
    program.orbitDistance = options.distance;

    BandRecorder recorder(rasterizer.colorSurface(), rasterizer.depthSurface());
    recorder.noteCallingThread();
    rasterizer.setBandObserver(&recorder);
    Painter framePainter = program.framebuffer.makePainter();
    renderFrame(program, framePainter);
    rasterizer.setBandObserver(nullptr);

    const int scale = options.scale;
    Surface picture;
    picture.create(options.width * scale, options.height * scale);
    if (picture.pixels() == nullptr) {
        return fail("cannot allocate the pictures");
    }
    drawVertices(program, picture, scale);
    if (!write(picture, options.folder, "vertices.png", error)) {
        return fail(error);
    }
    const int nearCuts = drawPolygons(program, picture, scale);
    if (!write(picture, options.folder, "polygons.png", error)) {
        return fail(error);
    }
    drawBands(program.framebuffer, recorder, picture, scale);
    if (!write(picture, options.folder, "bands.png", error)) {
        return fail(error);
    }
    drawDepth(rasterizer.depthSurface(), picture, scale);
    if (!write(picture, options.folder, "depth.png", error)) {
        return fail(error);
    }
    drawScaled(program.framebuffer, picture, scale);
    if (!write(picture, options.folder, "frame.png", error)) {
        return fail(error);
    }
    std::printf("polygons cut by the near plane: %d\n", nearCuts);
    std::printf("bands per draw: %d\n", recorder.bands());
    for (int thread = 0; thread < recorder.threadsSeen(); ++thread) {
        std::printf("thread %d filled %d bands\n", thread, recorder.bandsFilledBy(thread));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    CLI::App app("", PROGRAM_NAME);
    describeProgram(app, "Draws one frame of the demo scene and writes a picture of each stage into FOLDER:\n"
                         "vertices.png, polygons.png, bands.png, depth.png and frame.png.");
    app.add_option("FOLDER", options.folder, "folder to write the pictures to (made if missing)")
        ->check(NOT_EMPTY)
        ->required()
        ->type_name("");
    addModelOption(app, "--model", options.modelPath, options.textureDirectory,
                   "model to draw (default chess.tmd in the working directory); textures are found next to it");
    addFloatOption(app, "--angle", options.angle, "orbit angle in radians (default 0)");
    addFloatOption(app, "--distance", options.distance, "eye distance (default 60)");
    addSizeOption(app, "--size", options.width, options.height, "frame size (default 320x200)");
    addIntOption(app, "--threads", options.threads, 1, MAX_RECORDED_THREADS, "threads that fill the bands, 1 to 8 (default 4)");
    addIntOption(app, "--scale", options.scale, 1, 4, "pixels per frame pixel in the pictures, 1 to 4 (default 2)");
    const int status = parseCommandLine(app, argc, argv);
    if (status >= 0) {
        return status;
    }
    return run(options);
}

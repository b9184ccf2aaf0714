// swr-render: draws the demo's frame for a given camera without a window and writes it as a
// picture or a raw 16-bit frame; with --frames it times a turning camera like the right arrow
// key, and can write the turn as an animation.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/frame_times.h"
#include "app/program.h"
#include "app/render_threads.h"
#include "app/scene.h"
#include "image/animation_file.h"
#include "image/image_file.h"
#include "surface/painter.h"

namespace {

using namespace swr;

constexpr const char* PROGRAM_NAME = "swr-render";
// This is also the playback rate of a written animation; with MAX_ANIMATION_FRAMES it gives 3600 /
// 30 = 120 seconds.
constexpr int ANIMATION_FRAMES_PER_SECOND = 30;
// Two minutes: the encoded frames are kept in memory until the animation is written.
constexpr int MAX_ANIMATION_FRAMES = 3600;

// Holds the command-line values. A frames value of 0 means --frames was absent, and one frame is
// still drawn.
struct Options {
    std::string modelPath = "chess.tmd";
    // The model's folder, where its textures are looked up (empty for the working directory).
    std::string textureDirectory;
    // The orbit camera: the angle is in radians, and a negative distance looks from behind.
    float angle = 0.0f;
    float distance = 60.0f;
    int width = 320;
    int height = 200;
    int frames = 0;
    // The thread count as text, resolved by chooseRenderThreads; it is left empty when --threads
    // is not given.
    std::string threads;
    std::string outPath;
    std::string rawPath;
};

// --out must not be a folder and must end in an image or an animation extension; render later uses
// that extension to choose between a still and an animation.
const CLI::Validator OUT_CHECK(
    [](std::string& path) {
        std::string problem = NOT_A_FOLDER(path);
        if (problem.empty() && !imageFormatFor(path) && !animationFormatFor(path)) {
            problem = "'" + path + "': unknown format (use " + IMAGE_EXTENSIONS + ", or " + ANIMATION_EXTENSIONS +
                      " for an animation)";
        }
        return problem;
    },
    "");

// A raw frame is accepted only under the .dib16 extension.
const CLI::Validator RAW_CHECK(
    [](std::string& path) {
        std::string problem = NOT_A_FOLDER(path);
        if (problem.empty() && !hasExtension(path, ".dib16")) {
            problem = "'" + path + "': a raw frame is written as .dib16";
        }
        return problem;
    },
    "");

void addOptions(CLI::App& app, Options& options)
{
    describeProgram(app, "Draws the demo scene without a window and writes the frame; --frames N turns the model by 0.1\n"
                         "per frame and reports the frame times.");
    // One argument fills both modelPath and textureDirectory.
    addModelOption(app, "MODEL", options.modelPath, options.textureDirectory,
                   "model to draw (default chess.tmd in the working directory); textures are found next to it");
    addFloatOption(app, "--angle", options.angle, "orbit angle in radians (default 0)");
    addFloatOption(app, "--distance", options.distance, "eye distance (default 60; negative looks from behind)");
    addSizeOption(app, "--size", options.width, options.height,
                  "frame size, each side 1 to " + std::to_string(MAX_IMAGE_SIDE) + " (default 320x200)");
    addIntOption(app, "--frames", options.frames, 1, 1000000,
                 "draw N frames (1 to 1000000), turning by 0.1 each, and print the times");
    app.add_option("--threads", options.threads, "render with T threads (default: SWR_THREADS, else one per core)")
        ->check(THREAD_COUNT_CHECK)
        ->type_name("T");
    app.add_option("--out", options.outPath,
                   std::string("write the last frame to FILE (") + IMAGE_EXTENSIONS +
                       "), or all frames as an animation\n(.webp or .gif, 30 frames a second)")
        ->check(OUT_CHECK)
        ->type_name("FILE");
    app.add_option("--raw", options.rawPath, "write the last frame as a raw 16-bit frame (FILE.dib16)")
        ->check(RAW_CHECK)
        ->type_name("FILE");
}

// Draws the frames (timed), handing each to the animation when there is one (not timed).
bool drawFrames(Program& program, const Options& options, AnimationWriter* animation, FrameTimes& times,
                std::string& error)
{
    // Without --frames one frame is still drawn, so --out and --raw get a picture.
    const int frames = options.frames > 0 ? options.frames : 1;
    for (int frame = 0; frame < frames; ++frame) {
        // The first frame keeps the given angle, and each later one turns 0.1 radians first. For
        // example, --angle 1 --frames 3 draws at 1.0, 1.1 and 1.2.
        if (frame > 0) {
            program.orbitAngle += 0.1f;
        }
        // Only the painter set-up and the drawing are timed; handing the frame to the animation
        // falls outside the measured span.
        const auto start = std::chrono::steady_clock::now();
        Painter painter = program.framebuffer.makePainter();
        renderFrame(program, painter);
        const auto stop = std::chrono::steady_clock::now();
        times.add(std::chrono::duration<double, std::milli>(stop - start).count());
        // Each frame is handed over right after it is drawn, because the next frame is drawn into
        // the same framebuffer.
        if (animation != nullptr && !animation->add(program.framebuffer, error)) {
            error = options.outPath + ": " + error;
            return false;
        }
    }
    return true;
}

// Reports the message on stderr with the program's name and returns exit status 1.
int fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, message.c_str());
    return 1;
}

int render(const Options& options)
{
    static Program program;
    program.settings.modelPath = options.modelPath;
    program.settings.width = options.width;
    program.settings.height = options.height;
    program.settings.textureDirectory = options.textureDirectory;
    // A bad thread setting only warns; rendering goes on with threads.count.
    const ThreadChoice threads = chooseRenderThreads(options.threads);
    if (!threads.warning.empty()) {
        std::fprintf(stderr, "%s: warning: %s\n", PROGRAM_NAME, threads.warning.c_str());
    }

    // The framebuffer is created before the scene, and a null pixels pointer shows that the
    // allocation failed.
    program.framebuffer.create(options.width, options.height);
    if (program.framebuffer.pixels() == nullptr) {
        return fail("cannot allocate a " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                    " frame");
    }
    std::string error;
    if (!initScene(program, error)) {
        std::error_code ignored;
        // The working directory is added because a relative model path, such as the default
        // chess.tmd, is looked up from it.
        return fail(error + " (working directory " + std::filesystem::current_path(ignored).string() + ")");
    }
    program.rasterizer.setThreadCount(threads.count);
    program.orbitAngle = options.angle;
    program.orbitDistance = options.distance;

    // An animation extension turns on per-frame encoding; otherwise only the last frame is
    // written.
    const std::optional<AnimationFormat> animationFormat = animationFormatFor(options.outPath);
    std::unique_ptr<AnimationWriter> animation;
    if (animationFormat) {
        animation = createAnimationWriter(*animationFormat, options.width, options.height, ANIMATION_FRAMES_PER_SECOND);
    }
    // Sized for one time per drawn frame, which is at least one.
    FrameTimes times(static_cast<size_t>(options.frames > 0 ? options.frames : 1));
    if (!drawFrames(program, options, animation.get(), times, error)) {
        return fail(error);
    }

    // When there is no --out, this counts as written; an animation is written by finish from the
    // frames it was given.
    const bool written = animation ? animation->finish(options.outPath, error)
                                   : options.outPath.empty() || writeImage(program.framebuffer, options.outPath, error);
    // --raw always receives the last drawn frame, even when an animation is written as well.
    if (!written || (!options.rawPath.empty() && !writeDib16(program.framebuffer, options.rawPath, error))) {
        return fail(error);
    }
    // The timing lines are printed only when --frames was given.
    if (options.frames > 0) {
        std::printf("threads=%d min_ms=%.3f max_ms=%.3f\n", program.rasterizer.threadCount(),
                    times.minimumMilliseconds(), times.maximumMilliseconds());
        std::printf("frames=%d median_ms=%.3f fps=%.1f\n", options.frames, times.medianMilliseconds(),
                    times.framesPerSecond());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    CLI::App app("", PROGRAM_NAME);
    addOptions(app, options);
    const int status = parseCommandLine(app, argc, argv);
    if (status >= 0) {
        return status;
    }
    // This is checked here rather than by CLI11, since any one of the three options is enough.
    if (options.outPath.empty() && options.rawPath.empty() && options.frames == 0) {
        return usageError(app, "nothing to do: give --out FILE, --raw FILE.dib16 or --frames N");
    }
    // Only animations are capped; a still --out keeps just the last frame, however many frames are
    // drawn.
    if (animationFormatFor(options.outPath) && options.frames > MAX_ANIMATION_FRAMES) {
        return usageError(app, "--frames: an animation holds at most " + std::to_string(MAX_ANIMATION_FRAMES) +
                                   " frames (2 minutes at 30 frames a second)");
    }
    return render(options);
}

// swr-llvmpipe-bench: draws the demo scene with Mesa's llvmpipe (OpenGL through OSMesa) and
// times it like swr-render --frames, as a yardstick for the software renderer.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"

#include "gl_scene_renderer.h"
#include "model/model.h"
#include "osmesa_context.h"
#include "image/image_file.h"

namespace {

using namespace swr;
using namespace swr::llvmpipe;

constexpr const char* PROGRAM_NAME = "swr-llvmpipe-bench";

struct Size {
    int width;
    int height;
};

// The defaults match the help text. sizes stays empty until parseOptions fills it from --size or
// from the three default sizes.
struct Options {
    std::string modelPath = "chess.tmd";
    std::vector<Size> sizes;
    int frames = 200;
    float angle = 0.0f;
    int depthBits = 16;
    std::string pngPrefix;
};

// Returns -1 when the benchmark should run, otherwise the exit status after the answer.
int parseOptions(int argc, char** argv, Options& options)
{
    CLI::App app("", PROGRAM_NAME);
    describeProgram(app, "Draws the demo scene with llvmpipe (OpenGL through OSMesa) at each size, N frames each\n"
                         "turning by 0.1 per frame from angle A, and prints size=WxH frames=N median_ms=X fps=Y per\n"
                         "size. Each frame is timed up to glFinish. llvmpipe's thread count comes from\n"
                         "LP_NUM_THREADS (default: one per processor).");
    // NOT_EMPTY rejects an empty model argument before any load is tried.
    app.add_option("MODEL", options.modelPath, "model to draw (default chess.tmd)")->check(NOT_EMPTY)->type_name("");
    // take_all keeps the values of every occurrence rather than only the last one. expected(1)
    // lets each occurrence carry one WxH value.
    app.add_option_function<std::vector<std::string>>(
           "--size",
           [&options](const std::vector<std::string>& texts) {
               for (const std::string& text : texts) {
                   Size size{};
                   // The result is not checked here because the validator below has already
                   // accepted the same text.
                   parseSizeArgument(text.c_str(), size.width, size.height);
                   options.sizes.push_back(size);
               }
           },
           "a frame size, each side 1 to " + std::to_string(MAX_IMAGE_SIDE) +
               "; repeatable (default 320x200, 1280x800 and 1920x1200)")
        ->check(CLI::Validator(
            [](std::string& text) {
                int width = 0;
                int height = 0;
                // The validator only reports: it parses into throwaway numbers and returns an
                // empty string to accept the text.
                return parseSizeArgument(text.c_str(), width, height) ? std::string()
                                                                      : "'" + text + "' is not a size WxH";
            },
            ""))
        ->type_name("WxH")
        ->expected(1)
        ->take_all();
    addIntOption(app, "--frames", options.frames, 1, 1000000, "frames per size (default 200)");
    addFloatOption(app, "--angle", options.angle, "orbit angle of the first frame (default 0)");
    addIntOption(app, "--depth-bits", options.depthBits, 16, 32, "depth buffer bits (default 16)");
    app.add_option("--out", options.pngPrefix, "write PREFIX-WxH.png, the frame at --angle, for each size")
        ->type_name("PREFIX");
    const int status = parseCommandLine(app, argc, argv);
    // A negative status means the benchmark runs. Only then are the defaults filled, so main can
    // always read sizes[0].
    if (status < 0 && options.sizes.empty()) {
        options.sizes = {{320, 200}, {1280, 800}, {1920, 1200}};
    }
    return status;
}

// Takes the vector by value, so sorting leaves the caller's times untouched. For {4, 1, 3, 2}
// middle is 2, and the result is (2 + 3) / 2 = 2.5. main always passes at least one time, since
// --frames is at least 1.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The colour buffer as a 16-bit surface (rows from the top), written as a PNG.
bool writeFrame(const OsMesaContext& context, const std::string& path, std::string& error)
{
    const int width = context.width();
    const int height = context.height();
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Pack alignment 1 keeps the rows tightly packed at width * 4 bytes, to match the offsets
    // below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Surface frame;
    frame.create(width, height);
    if (frame.pixels() == nullptr) {
        error = "cannot allocate the frame";
        return false;
    }
    for (int y = 0; y < height; ++y) {
        // glReadPixels returns rows from the bottom, so surface row y reads row height - 1 - y;
        // with height 200, surface row 0 reads row 199.
        const uint8_t* row = rgba.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
        Pixel16* out = frame.rowAddress(y);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 4;
            // Alpha is forced to 255, so the PNG is opaque whatever the texture's alpha left in
            // the buffer.
            out[x] = Color(p[0], p[1], p[2], 255).pack();
        }
    }
    return writeImage(frame, path, error);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    const int parsed = parseOptions(argc, argv, options);
    if (parsed >= 0) {
        return parsed;
    }

    Model model;
    const std::filesystem::path folder = std::filesystem::path(options.modelPath).parent_path();
    // Textures are looked up next to the model, or in the current directory for a bare file name.
    if (!model.load(options.modelPath.c_str(), folder.empty() ? std::string(".") : folder.string())) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, model.errorMessage().c_str());
        return 1;
    }

    std::string error;
    OsMesaContext context;
    // The context starts at the first size; the loop below then resizes it for each size, the
    // first to the same size.
    if (!context.create(options.sizes[0].width, options.sizes[0].height, options.depthBits, error)) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, error.c_str());
        return 1;
    }
    GlSceneRenderer renderer;
    // The profile that the context actually got decides which GLSL version header the shaders are
    // compiled with.
    if (!renderer.upload(model, context.coreProfile(), error)) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, error.c_str());
        return 1;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    GLint depthBits = 0;
    // GL_DEPTH_BITS is not a valid query in the core profile, so there the depth size is read from
    // the default framebuffer's depth attachment.
    if (context.coreProfile()) {
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &depthBits);
    } else {
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    }
    std::printf("renderer=\"%s\" version=\"%s\" profile=%s depth_bits=%d LP_NUM_THREADS=%s processors=%u\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)), context.coreProfile() ? "core" : "compat",
                depthBits, threads != nullptr ? threads : "(default)", std::thread::hardware_concurrency());

    // The warm-up frames are drawn at the start angle and finished before timing, so setup costs
    // stay out of the measured frames.
    constexpr int WARM_UP_FRAMES = 3;
    for (const Size& size : options.sizes) {
        if (!context.resize(size.width, size.height, error)) {
            std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, error.c_str());
            return 1;
        }
        // The PNG frame is drawn and read back before the warm-up, at --angle, so it matches the
        // first timed frame.
        if (!options.pngPrefix.empty()) {
            renderer.drawFrame(size.width, size.height, options.angle);
            glFinish();
            const std::string path =
                options.pngPrefix + "-" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
            if (!writeFrame(context, path, error)) {
                std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, error.c_str());
                return 1;
            }
        }
        for (int frame = 0; frame < WARM_UP_FRAMES; ++frame) {
            renderer.drawFrame(size.width, size.height, options.angle);
        }
        // Waits for the warm-up work to finish, so it does not spill into the first timed frame.
        glFinish();

        std::vector<double> milliseconds;
        milliseconds.reserve(static_cast<size_t>(options.frames));
        float angle = options.angle;
        for (int frame = 0; frame < options.frames; ++frame) {
            // The first timed frame uses --angle itself; frame k uses --angle + 0.1k.
            if (frame > 0) {
                angle += 0.1f;
            }
            const auto start = std::chrono::steady_clock::now();
            renderer.drawFrame(size.width, size.height, angle);
            // The clock stops after glFinish, so each time covers the whole rendering of the frame
            // and not just the command submission.
            glFinish();
            const auto stop = std::chrono::steady_clock::now();
            milliseconds.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        }
        const double middle = median(milliseconds);
        // fps comes from the median frame time; a median of 4 ms prints 250.0.
        std::printf("size=%dx%d frames=%d median_ms=%.3f fps=%.1f\n", size.width, size.height, options.frames, middle,
                    middle > 0.0 ? 1000.0 / middle : 0.0);
        std::fflush(stdout);
    }
    // Checked once at the end; an error recorded in any frame fails the run, even though the times
    // are already printed.
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        std::fprintf(stderr, "swr-llvmpipe-bench: OpenGL error %u\n", status);
        return 1;
    }
    return 0;
}

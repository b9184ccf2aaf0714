// swr-render: draws the demo's frame for a given camera without a window, and writes it as a PNG
// and/or a raw 16-bit frame; with --frames it times a turning camera like the right arrow key.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/frame_times.h"
#include "app/program.h"
#include "app/scene.h"
#include "surface/image_file.h"
#include "surface/painter.h"

namespace {

using namespace swr;

const char USAGE[] =
    "usage: swr-render [MODEL.tmd] [--angle A] [--distance D] [--size WxH] [--frames N]\n"
    "                  [--threads T] [--out FILE.png] [--raw FILE.dib16]\n"
    "  Renders the demo scene for orbit angle A (radians, default 0) and eye distance D\n"
    "  (default 60) at WxH pixels (default 320x200). MODEL defaults to chess.tmd in the\n"
    "  working directory; textures resolve next to the model file.\n"
    "  --frames N renders N frames, turning the model by 0.1 each frame, and reports timing.\n"
    "  --threads T renders with T threads (default: SWR_THREADS, else the number of cores).\n";

struct Options {
    std::string modelPath = "chess.tmd";
    bool modelGiven = false;
    float angle = 0.0f;
    float distance = 60.0f;
    int width = 320;
    int height = 200;
    int frames = 0;
    int threads = 0;
    std::string pngPath;
    std::string rawPath;
};

// Returns 0 when parsing succeeded, otherwise the exit status (after printing the reason).
int parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        auto fail = [&](const char* what) {
            std::fprintf(stderr, "swr-render: %s: %s\n%s", argument.c_str(), what, USAGE);
            return 2;
        };
        if (argument == "--help" || argument == "-h") {
            std::fputs(USAGE, stdout);
            return -1;
        }
        if (argument == "--angle" || argument == "--distance" || argument == "--size" || argument == "--frames" ||
            argument == "--threads" || argument == "--out" || argument == "--raw") {
            if (!hasValue) {
                return fail("missing value");
            }
            const char* value = argv[++i];
            bool ok = true;
            if (argument == "--angle") {
                ok = parseFloatArgument(value, options.angle);
            } else if (argument == "--distance") {
                ok = parseFloatArgument(value, options.distance);
            } else if (argument == "--size") {
                ok = parseSizeArgument(value, options.width, options.height);
            } else if (argument == "--frames") {
                ok = parseIntArgument(value, options.frames, 1, 1000000);
            } else if (argument == "--threads") {
                ok = parseIntArgument(value, options.threads, 1, 256);
            } else if (argument == "--out") {
                options.pngPath = value;
            } else {
                options.rawPath = value;
            }
            if (!ok) {
                std::fprintf(stderr, "swr-render: %s %s: invalid value\n%s", argument.c_str(), value, USAGE);
                return 2;
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            return fail("unknown option");
        } else if (options.modelGiven) {
            return fail("only one model can be given");
        } else {
            options.modelPath = argument;
            options.modelGiven = true;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    const int parsed = parseOptions(argc, argv, options);
    if (parsed != 0) {
        return parsed < 0 ? 0 : parsed;
    }

    static Program program;
    program.settings.modelPath = options.modelPath;
    program.settings.width = options.width;
    program.settings.height = options.height;
    if (options.modelGiven) {
        // Textures are found next to the model file.
        const std::filesystem::path folder = std::filesystem::path(options.modelPath).parent_path();
        program.settings.textureDirectory = folder.empty() ? std::string(".") : folder.string();
    }

    program.framebuffer.create(options.width, options.height);
    std::string error;
    if (program.framebuffer.pixels() == nullptr) {
        std::fprintf(stderr, "swr-render: cannot allocate a %dx%d frame\n", options.width, options.height);
        return 1;
    }
    if (!initScene(program, error)) {
        std::error_code ignored;
        std::fprintf(stderr, "swr-render: %s (working directory %s)\n", error.c_str(),
                     std::filesystem::current_path(ignored).c_str());
        return 1;
    }
    if (options.threads > 0) {
        program.rasterizer.setThreadCount(options.threads);
    }
    program.orbitAngle = options.angle;
    program.orbitDistance = options.distance;

    const int frames = std::max(options.frames, 1);
    FrameTimes times(static_cast<size_t>(frames));
    for (int frame = 0; frame < frames; ++frame) {
        if (frame > 0) {
            program.orbitAngle += 0.1f;
        }
        const auto start = std::chrono::steady_clock::now();
        Painter painter = program.framebuffer.makePainter();
        renderFrame(program, painter);
        const auto stop = std::chrono::steady_clock::now();
        times.add(std::chrono::duration<double, std::milli>(stop - start).count());
    }

    if (!options.pngPath.empty() && !writePng(program.framebuffer, options.pngPath, error)) {
        std::fprintf(stderr, "swr-render: %s\n", error.c_str());
        return 1;
    }
    if (!options.rawPath.empty() && !writeDib16(program.framebuffer, options.rawPath, error)) {
        std::fprintf(stderr, "swr-render: %s\n", error.c_str());
        return 1;
    }
    if (options.frames > 0) {
        std::printf("threads=%d min_ms=%.3f max_ms=%.3f\n", program.rasterizer.threadCount(),
                    times.minimumMilliseconds(), times.maximumMilliseconds());
        std::printf("frames=%d median_ms=%.3f fps=%.1f\n", options.frames, times.medianMilliseconds(),
                    times.framesPerSecond());
    }
    return 0;
}

// sw-rasterizer: shows a textured model in a window and turns it with the arrow keys.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/demo_options.h"
#include "app/frame_loop.h"
#include "app/frame_overlay.h"
#include "app/frame_times.h"
#include "app/program.h"
#include "app/render_threads.h"
#include "app/scene.h"
#include "platform/desktop_window.h"
#include "platform/window.h"
#include "image/image_file.h"

namespace {

constexpr const char* PROGRAM_NAME = "sw-rasterizer";
constexpr const char* WINDOW_TITLE = "SW Rasterizer";

// Constructed before main and destroyed after it, members in reverse order of declaration.
swr::Program program;

// The demo scene, with a frame counter over it that F1 shows and hides. The counter is off at
// start, so the picture is the scene's own until it is asked for.
class DemoScene : public swr::ShellScene {
public:
    explicit DemoScene(swr::Program& demo) : demo_(demo) {}

    bool start(std::string& error) override { return swr::initScene(demo_, error); }

    void draw(swr::Painter& painter) override
    {
        const auto begin = std::chrono::steady_clock::now();
        swr::renderFrame(demo_, painter);
        const auto end = std::chrono::steady_clock::now();
        times_.add(std::chrono::duration<double, std::milli>(end - begin).count());
        if (showCounter_) {
            overlay().draw(painter, times_);
        }
    }

    void key(uint32_t code, bool down) override
    {
        if (code != swr::VK_F1_KEY) {
            return;
        }
        // A held key repeats its key-down events: toggle on the first one only.
        if (down && !f1Held_) {
            showCounter_ = !showCounter_;
            if (showCounter_ && !overlay().available()) {
                std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, overlay().message().c_str());
            }
        }
        f1Held_ = down;
    }

private:
    // Opened on first use, so the font is only looked for when the counter is wanted.
    swr::FrameOverlay& overlay()
    {
        if (!overlay_) {
            overlay_ = std::make_unique<swr::FrameOverlay>();
        }
        return *overlay_;
    }

    swr::Program& demo_;
    swr::FrameTimes times_;
    std::unique_ptr<swr::FrameOverlay> overlay_;
    bool showCounter_ = false;
    bool f1Held_ = false;
};

std::string workingDirectory()
{
    std::error_code failure;
    const std::filesystem::path path = std::filesystem::current_path(failure);
    return failure ? std::string("unknown") : path.string();
}

// Runs the window until it is closed; returns the exit status.
int runDemo(const swr::DemoOptions& options)
{
    program.settings.modelPath = options.modelPath;
    program.settings.textureDirectory = options.textureDirectory;
    const int width = program.settings.width;
    const int height = program.settings.height;

    std::string error;
    const swr::ThreadChoice threads = swr::chooseRenderThreads(options.threads);
    if (!threads.warning.empty()) {
        std::fprintf(stderr, "%s: warning: %s\n", PROGRAM_NAME, threads.warning.c_str());
    }
    std::unique_ptr<swr::Window> window = swr::createDesktopWindow(WINDOW_TITLE, width, height, options.scale, error);
    if (!window) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, error.c_str());
        return 1;
    }
    DemoScene scene(program);
    swr::FrameLoop loop(program, program.framebuffer, scene, *window);
    if (!loop.start(width, height, error)) {
        loop.shutdown();
        std::fprintf(stderr, "%s: %s (working directory: %s)\n", PROGRAM_NAME, error.c_str(),
                     workingDirectory().c_str());
        return 1;
    }
    program.rasterizer.setThreadCount(threads.count);
    loop.run();
    loop.shutdown();

    int status = 0;
    if (options.printCamera) {
        std::printf("orbitAngle=%.9g orbitDistance=%.9g\n", static_cast<double>(program.orbitAngle),
                    static_cast<double>(program.orbitDistance));
    }
    if (!options.dumpFramePath.empty() && !swr::writeImage(program.framebuffer, options.dumpFramePath, error)) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, error.c_str());
        status = 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    swr::DemoOptions options;
    const int status = swr::parseDemoOptions(argc, argv, options);
    return status >= 0 ? status : runDemo(options);
}

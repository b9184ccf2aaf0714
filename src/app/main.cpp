// sw-rasterizer: shows a textured model in a window and turns it with the arrow keys.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/demo_options.h"
#include "app/frame_loop.h"
#include "app/program.h"
#include "app/scene.h"
#include "platform/sdl_window.h"
#include "surface/image_file.h"

namespace {

constexpr const char* PROGRAM_NAME = "sw-rasterizer";
constexpr const char* WINDOW_TITLE = "SW Rasterizer";

// Constructed before main and destroyed after it, members in reverse order of declaration.
swr::Program program;

class DemoScene : public swr::ShellScene {
public:
    explicit DemoScene(swr::Program& demo) : demo_(demo) {}
    bool start(std::string& error) override { return swr::initScene(demo_, error); }
    void draw(swr::Painter& painter) override { swr::renderFrame(demo_, painter); }

private:
    swr::Program& demo_;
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
    std::unique_ptr<swr::Window> window = swr::createSdlWindow(WINDOW_TITLE, width, height, error);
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
    loop.run();
    loop.shutdown();

    int status = 0;
    if (options.printCamera) {
        std::printf("orbitAngle=%.9g orbitDistance=%.9g\n", static_cast<double>(program.orbitAngle),
                    static_cast<double>(program.orbitDistance));
    }
    if (!options.dumpFramePath.empty() && !swr::writeDib16(program.framebuffer, options.dumpFramePath, error)) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, error.c_str());
        status = 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    swr::DemoOptions options;
    std::string error;
    switch (swr::parseDemoOptions(argc, argv, options, error)) {
    case swr::OptionsResult::Help:
        std::fputs(swr::demoUsage(PROGRAM_NAME).c_str(), stdout);
        return 0;
    case swr::OptionsResult::Error:
        std::fprintf(stderr, "%s: %s\n%s", PROGRAM_NAME, error.c_str(), swr::demoUsage(PROGRAM_NAME).c_str());
        return 2;
    case swr::OptionsResult::Run:
        break;
    }
    return runDemo(options);
}

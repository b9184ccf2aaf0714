// The demo in a web page: the shipped model turned with the arrow keys, drawn into a 320x200
// canvas on every animation frame, with the frame times written into the page. The page can
// load another model with its textures; a model that does not load leaves the current one.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/frame_loop.h"
#include "app/frame_times.h"
#include "app/program.h"
#include "app/scene.h"
#include "platform/web_window.h"
#include "surface/painter.h"

// The page's side of the program (page.js).
// clang-format off
EM_JS(void, pageShowMessage, (const char* text), { swrPage.showMessage(UTF8ToString(text)); });
EM_JS(void, pageFrameDrawn, (float angle, float distance, const char* times), {
    swrPage.frameDrawn(angle, distance, UTF8ToString(times));
});
// clang-format on

namespace {

constexpr const char* CANVAS_ID = "frame";
constexpr const char* SHIPPED_MODEL = "/assets/chess.tmd";
constexpr const char* SHIPPED_FOLDER = "/assets";

// Shows a message below the canvas (empty: hides it).
void showMessage(const std::string& text)
{
    pageShowMessage(text.c_str());
}

// Draws the scene, keeps its time and tells the page which camera the frame shows.
class WebScene : public swr::ShellScene {
public:
    explicit WebScene(swr::Program& program) : program_(program) {}

    bool start(std::string& error) override { return swr::initScene(program_, error); }

    void draw(swr::Painter& painter) override
    {
        const double begin = emscripten_get_now();
        swr::renderFrame(program_, painter);
        times_.add(emscripten_get_now() - begin);
        pageFrameDrawn(program_.orbitAngle, program_.orbitDistance, times_.summary().c_str());
    }

private:
    swr::Program& program_;
    swr::FrameTimes times_;
};

// One loaded model with everything that draws it.
struct Demo {
    swr::Program program;
    WebScene scene{program};
    std::unique_ptr<swr::FrameLoop> loop;
};

swr::WebWindow* window = nullptr;
std::unique_ptr<Demo> demo;

// Loads the model into a new demo; on success it replaces the current one and keeps its camera.
bool startDemo(const std::string& modelPath, const std::string& folder, float angle, float distance,
               std::string& error)
{
    auto next = std::make_unique<Demo>();
    next->program.settings.modelPath = modelPath;
    next->program.settings.textureDirectory = folder;
    next->loop = std::make_unique<swr::FrameLoop>(next->program, next->program.framebuffer, next->scene, *window);
    if (!next->loop->start(next->program.settings.width, next->program.settings.height, error)) {
        return false;
    }
    next->program.rasterizer.setThreadCount(1);
    next->program.orbitAngle = angle;
    next->program.orbitDistance = distance;
    demo = std::move(next);
    return true;
}

// One animation frame: the pending events, then the camera step and one drawn frame.
EM_BOOL animationFrame(double /*time*/, void* /*userData*/)
{
    if (demo) {
        while (demo->loop->runPass() == swr::LoopPass::HandledEvent) {
        }
    }
    return EM_TRUE;
}

// A finite decimal number, as the programs' --angle and --distance take it.
bool parseNumber(const char* text, float& out)
{
    if (*text == '\0' || std::strpbrk(text, "xXpP") != nullptr || std::strpbrk(text, "iInN") != nullptr) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text, &end);
    if (*end != '\0' || !std::isfinite(value) || (errno == ERANGE && std::fabs(value) >= 1.0f)) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

extern "C" {

// Loads a model that the page has written into folder (its textures beside it). Returns 1 when
// it loaded; otherwise the page shows why and the current model stays.
EMSCRIPTEN_KEEPALIVE int swr_load_model(const char* modelPath, const char* folder)
{
    std::string error;
    const float angle = demo ? demo->program.orbitAngle : 0.0f;
    const float distance = demo ? demo->program.orbitDistance : 60.0f;
    if (!startDemo(modelPath, folder, angle, distance, error)) {
        showMessage(error);
        return 0;
    }
    showMessage("");
    return 1;
}

} // extern "C"

// Arguments from the page's address: ANGLE DISTANCE (either may be empty for the default).
int main(int argc, char** argv)
{
    float angle = 0.0f;
    float distance = 60.0f;
    if (argc > 1 && argv[1][0] != '\0' && !parseNumber(argv[1], angle)) {
        showMessage(std::string("angle: '") + argv[1] + "' is not a finite decimal number");
    }
    if (argc > 2 && argv[2][0] != '\0' && !parseNumber(argv[2], distance)) {
        showMessage(std::string("distance: '") + argv[2] + "' is not a finite decimal number");
    }
    static swr::WebWindow pageWindow(CANVAS_ID);
    window = &pageWindow;
    std::string error;
    if (!startDemo(SHIPPED_MODEL, SHIPPED_FOLDER, angle, distance, error)) {
        showMessage(error);
    }
    emscripten_request_animation_frame_loop(animationFrame, nullptr);
    return 0;
}

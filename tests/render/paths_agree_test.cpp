// The fast paths (compiled-in shader, tabled specular ramp, skipped clipper) and the threaded band
// filling must give exactly the frame of the general single-threaded path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/scene.h"
#include "frame_compare.h"
#include "surface/painter.h"

namespace swr {
namespace {

// Names a model folder for a test case; the name appears only in the failure trace, and the folder
// must hold chess.tmd along with its textures.
struct ModelCase {
    std::string name;
    std::string folder;
};

// The reference model under the test data is always included. The shipped model is added only when
// its chess.tmd can be opened, so the test still runs where the assets are absent. The file is
// opened only to probe that it exists.
std::vector<ModelCase> models()
{
    std::vector<ModelCase> cases = {{"reference", std::string(SWR_TEST_DATA_DIR) + "/reference/model"}};
    const std::string shipped = SWR_ASSETS_DIR;
    if (std::FILE* file = std::fopen((shipped + "/chess.tmd").c_str(), "rb")) {
        std::fclose(file);
        cases.push_back({"shipped", shipped});
    }
    return cases;
}

struct Camera {
    float angle;
    float distance;
};

// The angles take both signs and go past a half turn. The distances include a very near eye (4), a
// far one (140) and a negative one.
const Camera CAMERAS[] = {{0.0f, 60.0f}, {1.7f, 14.0f}, {-2.6f, 33.0f}, {3.9f, 4.0f}, {5.2f, -45.0f}, {0.4f, 140.0f}};

struct Size {
    int width;
    int height;
};

// Odd sizes, a frame shorter than the band height with more threads than rows, and a wide one.
const Size SIZES[] = {{320, 200}, {97, 61}, {64, 5}, {640, 400}};
// Each size is rendered with these thread counts in the runs below, in addition to the
// single-threaded runs.
const int THREAD_COUNTS[] = {2, 3, 8};

// The framebuffer is created at the settings size before initScene runs. EXPECT rather than ASSERT
// reports a failed load but still returns the program, so the caller goes on.
std::unique_ptr<Program> loadProgram(const ModelCase& model, const Size& size)
{
    auto program = std::make_unique<Program>();
    program->settings.modelPath = model.folder + "/chess.tmd";
    program->settings.textureDirectory = model.folder;
    program->settings.width = size.width;
    program->settings.height = size.height;
    program->framebuffer.create(size.width, size.height);
    std::string error;
    EXPECT_TRUE(initScene(*program, error)) << error;
    return program;
}

void render(Program& program, const Camera& camera)
{
    program.orbitAngle = camera.angle;
    program.orbitDistance = camera.distance;
    Painter painter = program.framebuffer.makePainter();
    renderFrame(program, painter);
}

TEST(RenderPaths, FastAndThreadedFramesEqualTheGeneralSingleThreadedFrame)
{
    for (const ModelCase& model : models()) {
        for (const Size& size : SIZES) {
            // Two separate programs let the general frame stay untouched as the reference while
            // the fast one is redrawn. setFastPaths is never called on fast, so it renders with
            // the rasterizer's default.
            std::unique_ptr<Program> general = loadProgram(model, size);
            std::unique_ptr<Program> fast = loadProgram(model, size);
            general->rasterizer.setFastPaths(false);
            general->rasterizer.setThreadCount(1);
            for (const Camera& camera : CAMERAS) {
                // The general frame is rendered once per camera and serves as the expected frame
                // for all six runs below.
                render(*general, camera);
                // Span routines of eight lanes where the processor has them, and of four.
                struct Run {
                    int threads;
                    int lanes;
                };
                // Six runs: one thread and each thread count with eight lanes, then one and three
                // threads with four lanes. Run{1, 8} checks the fast paths alone, without any
                // threading.
                for (const Run run : {Run{1, 8}, Run{THREAD_COUNTS[0], 8}, Run{THREAD_COUNTS[1], 8},
                                      Run{THREAD_COUNTS[2], 8}, Run{1, 4}, Run{THREAD_COUNTS[1], 4}}) {
                    SCOPED_TRACE(model.name + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                 " angle " + std::to_string(camera.angle) + " distance " +
                                 std::to_string(camera.distance) + " threads " + std::to_string(run.threads) +
                                 " lanes " + std::to_string(run.lanes));
                    fast->rasterizer.setThreadCount(run.threads);
                    // limitSpanLanes is a free function, not a setting of fast, so the limit is
                    // put back to 8 right after the render. Otherwise the next camera's general
                    // render would also run with the narrower lanes.
                    limitSpanLanes(run.lanes);
                    render(*fast, camera);
                    limitSpanLanes(8);
                    const test::FrameDifference difference =
                        test::compareFrames(general->framebuffer, fast->framebuffer);
                    // ASSERT stops at the first unequal frame. describe reports how many pixels
                    // differ and the position of the first one.
                    ASSERT_EQ(difference.differingPixels, 0) << test::describe(difference);
                }
            }
        }
    }
}

} // namespace
} // namespace swr

// An observer on the device sees every band a threaded frame fills, on the thread that fills it,
// and the frame stays exactly the frame drawn without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "app/scene.h"
#include "frame_compare.h"
#include "raster/band_observer.h"
#include "surface/painter.h"

namespace swr {
namespace {

// Records each band callback with the calling thread's id. The render threads call it
// concurrently, so every push is made under the mutex.
class BandLog final : public BandObserver {
public:
    void bandStarting(const BandFill& fill) override { record(fill, true); }
    void bandFilled(const BandFill& fill) override { record(fill, false); }

    struct Event {
        BandFill fill;
        bool starting;
        std::thread::id thread;
    };
    std::vector<Event> events;

private:
    void record(const BandFill& fill, bool starting)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        events.push_back({fill, starting, std::this_thread::get_id()});
    }
    std::mutex mutex_;
};

// Both programs get the same model, the same three threads and the same camera, so the frames they
// render can differ only through the observer.
void loadScene(Program& program)
{
    program.settings.modelPath = std::string(SWR_ASSETS_DIR) + "/chess.tmd";
    program.settings.textureDirectory = SWR_ASSETS_DIR;
    program.framebuffer.create(program.settings.width, program.settings.height);
    std::string error;
    ASSERT_TRUE(initScene(program, error)) << error;
    // Three threads, so bands are filled on several threads at once and callbacks interleave.
    program.rasterizer.setThreadCount(3);
    program.orbitAngle = 0.6f;
    program.orbitDistance = 40.0f;
}

TEST(BandObserver, SeesEveryBandFilledAndLeavesTheFrameUnchanged)
{
    Program plain;
    Program observed;
    loadScene(plain);
    loadScene(observed);
    BandLog log;
    observed.rasterizer.setBandObserver(&log);
    // Each program renders once. The only difference between the two is the observer set on one.
    for (Program* program : {&plain, &observed}) {
        Painter painter = program->framebuffer.makePainter();
        renderFrame(*program, painter);
    }

    const test::FrameDifference difference = test::compareFrames(plain.framebuffer, observed.framebuffer);
    EXPECT_EQ(difference.differingPixels, 0) << test::describe(difference);
    // Depth is compared too, so the observer may disturb neither colour nor depth.
    EXPECT_EQ(test::compareFrames(plain.rasterizer.depthSurface(), observed.rasterizer.depthSurface()).differingPixels,
              0);

    // On each thread the events alternate: a band announced, then the same band reported
    // filled. Its rows are its share of the frame.
    ASSERT_FALSE(log.events.empty());
    const int height = observed.settings.height;
    std::vector<std::thread::id> threads;
    for (const BandLog::Event& event : log.events) {
        if (std::find(threads.begin(), threads.end(), event.thread) == threads.end()) {
            threads.push_back(event.thread);
        }
        const BandFill& fill = event.fill;
        // Each band's rows are its even share. For example, with height 200 and 3 bands the rows
        // are [0, 66), [66, 133) and [133, 200). The product is taken in 64 bits so that height *
        // band cannot overflow.
        EXPECT_EQ(fill.firstRow, static_cast<int32_t>(int64_t{height} * fill.band / fill.bands));
        EXPECT_EQ(fill.endRow, static_cast<int32_t>(int64_t{height} * (fill.band + 1) / fill.bands));
    }
    for (const std::thread::id thread : threads) {
        // open holds this thread's band that has been announced but not yet filled. Under the
        // mutex the log keeps each thread's own order.
        const BandLog::Event* open = nullptr;
        for (const BandLog::Event& event : log.events) {
            if (event.thread != thread) {
                continue;
            }
            if (event.starting) {
                EXPECT_EQ(open, nullptr) << "band " << event.fill.band << " began inside another";
                open = &event;
            } else {
                // ASSERT ends the test here, because the next line dereferences open.
                ASSERT_NE(open, nullptr) << "band " << event.fill.band << " filled without beginning";
                EXPECT_EQ(open->fill.band, event.fill.band);
                open = nullptr;
            }
        }
        // A band still open after a thread's last event was announced and never filled.
        EXPECT_EQ(open, nullptr);
    }
}

} // namespace
} // namespace swr

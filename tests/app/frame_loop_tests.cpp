/*
 * Drives FrameLoop against a HeadlessWindow whose clock, event queue and presented images the
 * tests control, with RecordingScene in place of the demo scene. Shell builds the pieces so that
 * the loop and the scene share one CameraControls. A pass either handles one queued event or, when
 * the queue is empty, steps the camera, draws and presents a frame. The tests check that order,
 * the framebuffer reaching the window unchanged, key events reaching both the key table and the
 * scene, and run ending on Close.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "platform/headless_window.h"
#include "surface/dib_surface.h"
#include "surface/painter.h"
#include "surface/surface.h"

namespace swr {
namespace {

// Stands in for the demo scene: fills the frame with the number of frames drawn so far and
// remembers the camera of every frame.
class RecordingScene : public ShellScene {
public:
    // Keeps a reference to the loop's controls, so draw records the angle as the camera stood at
    // each frame.
    explicit RecordingScene(const CameraControls& controls) : controls_(controls) {}

    bool start(std::string& error) override
    {
        ++starts;
        if (!startSucceeds) {
            error = "pawn.tmd: line 3: unknown key";
        }
        return startSucceeds;
    }
    void draw(Painter& painter) override
    {
        anglesDrawn.push_back(controls_.orbitAngle);
        // Filling with the frame number lets a test tell which frame the window shows, e.g. 2
        // after two drawn passes.
        painter.fillRaw(static_cast<Pixel16>(anglesDrawn.size()));
    }
    void key(uint32_t code, bool down) override { keys.push_back({code, down}); }

    bool startSucceeds = true;
    std::vector<std::pair<uint32_t, bool>> keys;
    int starts = 0;
    std::vector<float> anglesDrawn;

private:
    // A reference: the controls must outlive the scene, which the member order in Shell ensures.
    const CameraControls& controls_;
};

// Members are built in declaration order, so controls, framebuffer, scene and window all exist
// before loop takes references to them; reordering them would hand the loop objects that are not
// yet built.
struct Shell {
    CameraControls controls;
    DibSurface framebuffer;
    RecordingScene scene{controls};
    HeadlessWindow window{320, 200};
    FrameLoop loop{controls, framebuffer, scene, window};

    void start()
    {
        std::string error;
        ASSERT_TRUE(loop.start(320, 200, error)) << error;
    }
};

const Event keyDown(uint32_t key)
{
    return Event{EventType::KeyDown, key};
}

const Event keyUp(uint32_t key)
{
    return Event{EventType::KeyUp, key};
}

TEST(FrameLoopStart, SizesTheFramebufferThenStartsTheScene)
{
    Shell shell;
    shell.start();
    EXPECT_EQ(shell.framebuffer.width(), 320);
    EXPECT_EQ(shell.framebuffer.height(), 200);
    EXPECT_EQ(shell.scene.starts, 1);
    EXPECT_EQ(shell.window.presentCount(), 0u); // start-up draws nothing by itself
}

TEST(FrameLoopStart, AFailedStartReportsWhyAndDrawsNothing)
{
    Shell shell;
    shell.scene.startSucceeds = false;
    std::string error;
    EXPECT_FALSE(shell.loop.start(320, 200, error));
    EXPECT_EQ(error, "pawn.tmd: line 3: unknown key");
    EXPECT_TRUE(shell.scene.anglesDrawn.empty());
    EXPECT_EQ(shell.window.presentCount(), 0u);

    Shell noFramebuffer;
    error.clear();
    // A width of 0 fails before the scene is started, so starts stays 0.
    EXPECT_FALSE(noFramebuffer.loop.start(0, 200, error));
    EXPECT_NE(error.find("framebuffer"), std::string::npos) << error;
    EXPECT_EQ(noFramebuffer.scene.starts, 0);
}

TEST(FrameLoopPass, HandlesOneEventPerPassAndDrawsOnlyWhenTheQueueIsEmpty)
{
    Shell shell;
    shell.start();
    // Clock 100 is at least 34 ms after lastTick 0, so the first drawn pass takes a step.
    shell.window.setClock(100);
    shell.window.addEvent(keyDown(VK_RIGHT_KEY));
    shell.window.addEvent(keyDown(VK_UP_KEY));
    shell.window.addEvent(keyUp(VK_RIGHT_KEY));

    // Only one event is handled per pass: after the first pass right is down and up is not yet.
    EXPECT_EQ(shell.loop.runPass(), LoopPass::HandledEvent);
    EXPECT_EQ(shell.controls.keyDown[KEY_RIGHT], 1);
    EXPECT_EQ(shell.controls.keyDown[KEY_UP], 0);
    EXPECT_EQ(shell.loop.runPass(), LoopPass::HandledEvent);
    EXPECT_EQ(shell.loop.runPass(), LoopPass::HandledEvent);
    EXPECT_EQ(shell.window.presentCount(), 0u);

    // Right was pressed and released before the step: only up moves the camera.
    EXPECT_EQ(shell.loop.runPass(), LoopPass::DrewFrame);
    // Up takes the distance from 60 to 59; right was released before the step, so the angle stays
    // 0.
    EXPECT_EQ(shell.controls.orbitAngle, 0.0f);
    EXPECT_EQ(shell.controls.orbitDistance, 59.0f);
    EXPECT_EQ(shell.controls.lastTick, 100u);
    EXPECT_EQ(shell.window.presentCount(), 1u);
}

TEST(FrameLoopPass, AFrameShowsTheFramebufferOneToOneAtTheTopLeft)
{
    Shell shell;
    shell.start();
    // Two passes with an empty queue draw frames 1 and 2, and the window shows the second.
    shell.loop.runPass();
    shell.loop.runPass();
    EXPECT_EQ(shell.window.lastImageWidth(), 320);
    EXPECT_EQ(shell.window.lastImageHeight(), 200);
    EXPECT_EQ(shell.window.clientPixel(0, 0), 2);
    EXPECT_EQ(shell.window.clientPixel(319, 199), 2);
}

TEST(FrameLoopPass, PaintDrawsTheCurrentCameraWithoutAStep)
{
    Shell shell;
    shell.start();
    shell.window.setClock(1000);
    shell.window.addEvent(keyDown(VK_LEFT_KEY));
    shell.window.addEvent(Event{EventType::Paint, 0});

    // The first pass handles the left key down.
    shell.loop.runPass();
    // Paint presents a frame drawn at angle 0 without a step, so lastTick stays 0 and left has not
    // yet moved the camera.
    EXPECT_EQ(shell.loop.runPass(), LoopPass::HandledEvent);
    EXPECT_EQ(shell.window.presentCount(), 1u);
    EXPECT_EQ(shell.window.clientPixel(10, 10), 1);
    EXPECT_EQ(shell.controls.orbitAngle, 0.0f);
    EXPECT_EQ(shell.controls.lastTick, 0u);

    // The next pass steps with clock 1000 against lastTick 0, turning the angle to -0.1 before the
    // second frame.
    EXPECT_EQ(shell.loop.runPass(), LoopPass::DrewFrame);
    EXPECT_EQ(shell.scene.anglesDrawn, (std::vector<float>{0.0f, -0.1f}));
}

TEST(FrameLoopPass, KeysOutsideTheTableChangeNothing)
{
    Shell shell;
    shell.start();
    // Page up, home, 0x29, F1 and 0 are all outside the key table.
    for (uint32_t key : {0x21u, 0x24u, 0x29u, VK_F1_KEY, 0u}) {
        shell.window.addEvent(keyDown(key));
    }
    shell.window.addEvent(keyDown(VK_SPACE_KEY));
    shell.window.setClock(50);
    // Handles every queued event; the loop stops at the first pass that draws.
    while (shell.loop.runPass() == LoopPass::HandledEvent) {
    }
    EXPECT_EQ(shell.controls.keyDown[KEY_SPACE], 1);
    EXPECT_EQ(shell.controls.keyDown[KEY_LEFT] + shell.controls.keyDown[KEY_RIGHT] + shell.controls.keyDown[KEY_UP] +
                  shell.controls.keyDown[KEY_DOWN],
              0);
    // Space is held and the clock at 50 allows a step, yet nothing moves.
    EXPECT_EQ(shell.controls.orbitAngle, 0.0f);
    EXPECT_EQ(shell.controls.orbitDistance, 60.0f);
}

TEST(FrameLoopRun, CloseEndsTheLoopAfterTheEventsQueuedBeforeIt)
{
    Shell shell;
    shell.start();
    shell.window.addEventAfterFrames(3, Event{EventType::Close, 0});
    shell.window.addEventAfterFrames(3, keyDown(VK_DOWN_KEY));
    // This paint is due after a fourth frame, which never comes once the close ends the loop.
    shell.window.addEventAfterFrames(4, Event{EventType::Paint, 0});

    shell.loop.run();
    shell.loop.shutdown();
    // Three frames were presented before the close was handled.
    EXPECT_EQ(shell.window.presentCount(), 3u);
    // The quit went behind the key already queued, which was still handled.
    EXPECT_EQ(shell.controls.keyDown[KEY_DOWN], 1);
    EXPECT_EQ(shell.window.eventsLeft(), 1u); // the paint after the last frame never came
}

TEST(FrameLoopRun, HoldingRightForOneSecondAtSixtyFramesASecond)
{
    Shell shell;
    shell.start();
    // The clock starts 500 ms before the counter wraps, so the held key spans the wrap.
    shell.window.setClock(UINT32_MAX - 500); // the counter wraps half a second in
    shell.window.setClockStepPerFrame(17);
    shell.window.addEvent(keyDown(VK_RIGHT_KEY));
    shell.window.addEventAfterMilliseconds(1000, keyUp(VK_RIGHT_KEY));
    shell.window.addEventAfterMilliseconds(2000, Event{EventType::Close, 0});
    // lastTick sits 34 ms before the clock, so the first frame already takes a step.
    shell.controls.lastTick = UINT32_MAX - 500 - 34;

    shell.loop.run();
    // Frames at 17 ms: a step every second frame, 30 of them within the second.
    float expected = 0.0f;
    // Adds 0.1f thirty times in the same order as the steps, so the rounding matches; 30 * 0.1f
    // need not be equal.
    for (int step = 0; step < 30; ++step) {
        expected += 0.1f;
    }
    EXPECT_EQ(shell.controls.orbitAngle, expected);
    EXPECT_EQ(shell.controls.orbitDistance, 60.0f);
}

TEST(FrameLoopKeys, TheSceneSeesEveryKeyEventAfterTheKeyTable)
{
    Shell shell;
    shell.start();
    shell.window.addEvent(keyDown(VK_F1_KEY));
    shell.window.addEvent(keyUp(VK_F1_KEY));
    shell.window.addEvent(keyDown(VK_LEFT_KEY));
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(shell.loop.runPass(), LoopPass::HandledEvent);
    }
    const std::vector<std::pair<uint32_t, bool>> expected = {
        {VK_F1_KEY, true}, {VK_F1_KEY, false}, {VK_LEFT_KEY, true}};
    // The scene receives every key event, F1 included, in queue order.
    EXPECT_EQ(shell.scene.keys, expected);
    // F1 is not one of the table's keys: only left changed it.
    EXPECT_EQ(shell.controls.keyDown[KEY_LEFT], 1);
    EXPECT_EQ(shell.controls.keyDown[KEY_RIGHT] + shell.controls.keyDown[KEY_UP] + shell.controls.keyDown[KEY_DOWN] +
                  shell.controls.keyDown[KEY_SPACE],
              0);
}

} // namespace
} // namespace swr

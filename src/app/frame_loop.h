#pragma once
// The application shell: start-up, the window procedure and the frame loop on top of a Window.
// One loop pass handles one pending event; a pass that finds the queue empty takes the camera
// step and draws a frame. A paint request draws a frame without the camera step. Closing the
// window posts the quit event, which ends the loop.
#include <cstdint>
#include <string>

#include "app/camera_controls.h"

namespace swr {

class DibSurface;
class Painter;
class Window;
struct Event;

// What the shell shows: started once, then drawn for every frame. The demo hands in its scene;
// tests hand in stand-ins, so the shell runs without the renderer.
class ShellScene {
public:
    virtual ~ShellScene() = default;
    // Prepares the scene; on failure returns false and sets error to what failed and where.
    virtual bool start(std::string& error) = 0;
    // Draws one complete frame into the painter's surface.
    virtual void draw(Painter& painter) = 0;
    // Every key event, after the key table has seen it (code: the virtual-key code).
    virtual void key(uint32_t /*code*/, bool /*down*/) {}
};

enum class LoopPass {
    HandledEvent, // one pending event was taken and handled
    DrewFrame,    // the queue was empty: camera step and frame
    Quit,         // the quit event was taken: the loop is over
};

class FrameLoop {
public:
    // Refers to all four for its whole life; owns none of them.
    FrameLoop(CameraControls& controls, DibSurface& framebuffer, ShellScene& scene, Window& window);

    // Gives the framebuffer its width x height pixels, then starts the scene. False (with the
    // reason in error) when either fails; nothing has been drawn then.
    bool start(int width, int height, std::string& error);
    // Passes until the quit event.
    void run();
    // One pass of the loop.
    LoopPass runPass();
    // Handles one event: keys update the key table, paint draws a frame, close posts quit.
    void windowProcedure(const Event& event);
    // Draws the scene into the framebuffer and shows it at (0, 0) of the window.
    void drawFrame();
    // Called once after the loop ends; the demo has nothing to release here.
    void shutdown();

private:
    CameraControls& controls_;
    DibSurface& framebuffer_;
    ShellScene& scene_;
    Window& window_;
};

} // namespace swr

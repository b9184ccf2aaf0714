/*
 * Runs the demo shell: start sizes the framebuffer and starts the scene; run repeats runPass until
 * the quit event. Events reach windowProcedure, which updates the key table before passing the key
 * to the scene; frames are drawn by drawFrame.
 */
#include "app/frame_loop.h"

#include "platform/window.h"
#include "surface/dib_surface.h"
#include "surface/painter.h"

namespace swr {

FrameLoop::FrameLoop(CameraControls& controls, DibSurface& framebuffer, ShellScene& scene, Window& window)
    : controls_(controls), framebuffer_(framebuffer), scene_(scene), window_(window)
{
}

bool FrameLoop::start(int width, int height, std::string& error)
{
    framebuffer_.create(width, height);
    // A null pixel pointer is how a failed create shows; the scene is not started then.
    if (framebuffer_.pixels() == nullptr) {
        error = "cannot make a framebuffer of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    return scene_.start(error);
}

void FrameLoop::run()
{
    while (runPass() != LoopPass::Quit) {
    }
}

LoopPass FrameLoop::runPass()
{
    Event event;
    // Events come first, so a burst of input is drained before the camera steps and the next frame
    // is drawn.
    if (window_.pollEvent(event)) {
        windowProcedure(event);
        return event.type == EventType::Quit ? LoopPass::Quit : LoopPass::HandledEvent;
    }
    tick(controls_, window_.tickCount());
    drawFrame();
    return LoopPass::DrewFrame;
}

void FrameLoop::windowProcedure(const Event& event)
{
    switch (event.type) {
    case EventType::KeyDown:
        // Codes that drive nothing map to -1, which pressKey ignores; the scene still receives
        // every key.
        pressKey(controls_, keyIndexForCode(event.key));
        scene_.key(event.key, true);
        break;
    case EventType::KeyUp:
        releaseKey(controls_, keyIndexForCode(event.key));
        scene_.key(event.key, false);
        break;
    case EventType::Paint:
        drawFrame();
        break;
    case EventType::Close:
        window_.postQuit();
        break;
    case EventType::Quit:
        break;
    }
}

void FrameLoop::drawFrame()
{
    // The painter is made fresh for each frame.
    Painter painter = framebuffer_.makePainter();
    scene_.draw(painter);
    framebuffer_.blitTo(window_, 0, 0);
}

void FrameLoop::shutdown()
{
}

} // namespace swr

#pragma once
// The window of a web page (WebAssembly in a browser): key events from the page's keyboard, the
// page's millisecond clock, and frames drawn into a 2D canvas. The canvas's backing store is
// the frame's size; the page's style may enlarge it.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/window.h"

namespace swr {

class WebWindow : public Window {
public:
    // Draws into the canvas element with id canvasId and listens to the page's keyboard.
    explicit WebWindow(const std::string& canvasId);
    ~WebWindow() override;
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    bool pollEvent(Event& event) override;
    void postQuit() override;
    uint32_t tickCount() override;
    // Sets the canvas's backing store to the image's size and shows the image in it; the
    // position is ignored (the canvas holds exactly one picture).
    void present(const PixelView& image, int x, int y) override;
    // The same: the page scales the canvas.
    void presentScaled(const PixelView& image, int x, int y, int w, int h) override;

    // A key event from the page (code: the virtual-key code).
    void queueKey(uint32_t code, bool down);

private:
    std::string canvasId_;
    std::deque<Event> events_;
    std::vector<uint8_t> rgba_;
};

// The virtual-key code for a KeyboardEvent.key name, or 0 for keys the program does not use.
uint32_t virtualKeyForWebKey(const std::string& key);

} // namespace swr

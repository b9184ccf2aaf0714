#include "platform/web_window.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

// Copies width x height RGBA pixels into the canvas, resizing its backing store to fit.
// clang-format off
EM_JS(void, putCanvasImage, (const char* canvasId, const uint8_t* rgba, int width, int height), {
    const canvas = document.getElementById(UTF8ToString(canvasId));
    if (!canvas) {
        return;
    }
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
});
// clang-format on

namespace swr {

namespace {

// Widens a 5-bit channel to 8 bits the way the desktop displays do: c -> (c << 3) | (c >> 2).
uint8_t widen(uint32_t channel)
{
    return static_cast<uint8_t>((channel << 3) | (channel >> 2));
}

EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* keyEvent, void* userData)
{
    const uint32_t code = virtualKeyForWebKey(keyEvent->key);
    if (code == 0) {
        return EM_FALSE; // the page keeps its own keys (tab, reload, ...)
    }
    static_cast<WebWindow*>(userData)->queueKey(code, eventType == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE; // arrow keys turn the model instead of scrolling the page
}

} // namespace

uint32_t virtualKeyForWebKey(const std::string& key)
{
    if (key == "ArrowLeft") {
        return VK_LEFT_KEY;
    }
    if (key == "ArrowRight") {
        return VK_RIGHT_KEY;
    }
    if (key == "ArrowUp") {
        return VK_UP_KEY;
    }
    if (key == "ArrowDown") {
        return VK_DOWN_KEY;
    }
    return 0;
}

WebWindow::WebWindow(const std::string& canvasId) : canvasId_(canvasId)
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
}

WebWindow::~WebWindow()
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

bool WebWindow::pollEvent(Event& event)
{
    if (events_.empty()) {
        return false;
    }
    event = events_.front();
    events_.pop_front();
    return true;
}

void WebWindow::postQuit()
{
    events_.push_back(Event{EventType::Quit, 0});
}

uint32_t WebWindow::tickCount()
{
    // Milliseconds since the page started, wrapping at 2^32 like the other clocks.
    const double now = emscripten_get_now();
    return static_cast<uint32_t>(static_cast<uint64_t>(now));
}

void WebWindow::queueKey(uint32_t code, bool down)
{
    events_.push_back(Event{down ? EventType::KeyDown : EventType::KeyUp, code});
}

void WebWindow::present(const PixelView& image, int /*x*/, int /*y*/)
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
        return;
    }
    rgba_.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    uint8_t* out = rgba_.data();
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(image.pixels) +
                                                            static_cast<ptrdiff_t>(y) * image.pitch);
        for (int x = 0; x < image.width; ++x) {
            const uint32_t pixel = row[x];
            *out++ = widen((pixel >> 10) & 31u);
            *out++ = widen((pixel >> 5) & 31u);
            *out++ = widen(pixel & 31u);
            *out++ = 255;
        }
    }
    putCanvasImage(canvasId_.c_str(), rgba_.data(), image.width, image.height);
}

void WebWindow::presentScaled(const PixelView& image, int x, int y, int /*w*/, int /*h*/)
{
    present(image, x, y);
}

} // namespace swr

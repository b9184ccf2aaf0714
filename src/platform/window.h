#pragma once
// The window system as the rest of the program sees it: one window with a fixed-size client
// area, a non-blocking event queue, a wrapping millisecond clock and the presentation of
// 16-bit 5-5-5 pixel memory. Two backends implement it: SDL2 (a real window) and headless
// (scripted events, a controllable clock and presented frames kept in memory).
#include <cstdint>

namespace swr {

// Virtual-key codes carried by key events (the Win32 values the key table is defined on).
constexpr uint32_t VK_SPACE_KEY = 0x20;
constexpr uint32_t VK_LEFT_KEY = 0x25;
constexpr uint32_t VK_UP_KEY = 0x26;
constexpr uint32_t VK_RIGHT_KEY = 0x27;
constexpr uint32_t VK_DOWN_KEY = 0x28;
constexpr uint32_t VK_F1_KEY = 0x70;

enum class EventType : uint32_t {
    KeyDown,   // key holds the virtual-key code
    KeyUp,     // key holds the virtual-key code
    Paint,     // the window needs its picture again
    Close,     // the user closed the window
    Quit,      // posted by postQuit: ends the frame loop
};

struct Event {
    EventType type = EventType::Paint;
    uint32_t key = 0;
};

// A block of top-down 16-bit pixels: bit 15 ignored, bits 14-10 red, 9-5 green, 4-0 blue.
struct PixelView {
    const void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0; // bytes from one row to the next
};

class Window {
public:
    virtual ~Window() = default;

    // Removes the oldest pending event into event; false when none is pending. Never blocks.
    virtual bool pollEvent(Event& event) = 0;
    // Appends a Quit event to the queue.
    virtual void postQuit() = 0;
    // Milliseconds since an arbitrary origin; wraps around at 2^32.
    virtual uint32_t tickCount() = 0;
    // Shows the pixels 1:1 with their top-left corner at (x, y) of the client area.
    virtual void present(const PixelView& image, int x, int y) = 0;
    // Shows the whole image scaled into the client-area rectangle (x, y, w, h).
    virtual void presentScaled(const PixelView& image, int x, int y, int w, int h) = 0;
};

} // namespace swr

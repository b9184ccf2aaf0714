#pragma once
// The frame counter drawn over the demo's picture: frames per second and milliseconds per
// frame in the top-left corner, light text on a dark box.
#include <cstdint>
#include <string>

#include "app/frame_times.h"
#include "text/font.h"

namespace swr {

class Painter;

class FrameOverlay {
public:
    // Looks for DejaVu Sans (the regular face, then the monospaced one) in the usual Debian
    // place, or opens fontPath instead when it is not empty. Without a font the overlay is
    // unavailable and message() says why.
    explicit FrameOverlay(const std::string& fontPath = "", int32_t pixelSize = 12);

    bool available() const { return font_.hasFace(); }
    // Which font is in use, or why there is none.
    const std::string& message() const { return message_; }

    // Draws e.g. "60.0 fps  16.7 ms" inside the painter's clip. The painter's own colour,
    // font and pixel operation are left as they were.
    void draw(Painter& painter, double framesPerSecond, double millisecondsPerFrame);
    // Draws the median frame rate and time with their spread, e.g. "250 fps  4.00 ms (3.71-5.12)".
    void draw(Painter& painter, const FrameTimes& times);

private:
    void drawText(Painter& painter, const char* text);

    Font font_;
    std::string message_;
};

} // namespace swr

#pragma once
// The desktop window of the system the program was built for: SDL2 on Linux, Win32 on Windows.
#include <memory>
#include <string>

#include "platform/window.h"

namespace swr {

// Opens a visible, resizable window titled title at (100, 100) whose client area shows a
// width x height picture, each pixel as a scale x scale block (scale 1 to 8). The rest of the
// program sees a width x height client area whatever the window's real size: a resized,
// maximised or full-screen window (F11 switches) shows the picture enlarged by the largest
// whole factor that fits, centred on black. Returns null and sets error to a sentence naming
// the cause when no window can be opened.
std::unique_ptr<Window> createDesktopWindow(const char* title, int width, int height, int scale, std::string& error);

} // namespace swr

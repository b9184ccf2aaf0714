#pragma once
// The real window, opened through SDL2 on whatever display SDL finds.
#include <memory>
#include <string>

#include "platform/window.h"

namespace swr {

// Opens a visible, resizable window titled title with a width x height client area at
// (100, 100). Pictures stay 1:1 at the top-left corner of the client area whatever its size;
// the rest of a larger window is black. Returns null and sets error to a sentence naming the
// cause when no window can be opened (for instance when there is no display).
std::unique_ptr<Window> createSdlWindow(const char* title, int width, int height, std::string& error);

} // namespace swr

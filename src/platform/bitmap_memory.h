#pragma once
// Pixel memory for the window framebuffer. On Windows it is a device-independent bitmap section
// owned by the window system, so a finished frame reaches the window with a single copy and no
// conversion; elsewhere it is ordinary memory.
namespace swr {

struct BitmapMemory {
    void* pixels = nullptr; // zeroed, pitch x height bytes; null when there is none
    void* handle = nullptr; // the bitmap section (HBITMAP) on Windows
};

// Memory for a top-down 16-bit 5-5-5 bitmap of width x height pixels whose rows are pitch bytes
// apart (pitch a multiple of 4). Empty when the sizes are not positive or the memory cannot be had.
BitmapMemory allocateBitmap(int width, int height, int pitch);
// Releases what allocateBitmap gave and empties memory.
void releaseBitmap(BitmapMemory& memory);
// The bitmap section whose pixels start at pixels; null for any other memory.
void* bitmapHandleFor(const void* pixels);

} // namespace swr

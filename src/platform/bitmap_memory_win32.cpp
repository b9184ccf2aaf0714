#include "platform/bitmap_memory.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace swr {

namespace {

// The living bitmap sections by their pixel address, so the window can select the section of
// the memory it is asked to show. A program has one or two of them.
std::mutex sectionsLock;
std::vector<std::pair<const void*, HBITMAP>> sections;

} // namespace

BitmapMemory allocateBitmap(int width, int height, int pitch)
{
    if (width <= 0 || height <= 0 || pitch <= 0 || height > INT32_MAX / pitch) {
        return {};
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top-down, as the surface stores them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = BI_RGB; // 5-5-5, bit 15 ignored
    info.bmiHeader.biSizeImage = static_cast<DWORD>(pitch) * static_cast<DWORD>(height);
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap == nullptr || pixels == nullptr) {
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
        return {};
    }
    {
        const std::lock_guard<std::mutex> lock(sectionsLock);
        sections.emplace_back(pixels, bitmap);
    }
    return BitmapMemory{pixels, bitmap};
}

void releaseBitmap(BitmapMemory& memory)
{
    if (memory.handle != nullptr) {
        {
            const std::lock_guard<std::mutex> lock(sectionsLock);
            std::erase_if(sections, [&](const auto& entry) { return entry.second == memory.handle; });
        }
        DeleteObject(static_cast<HBITMAP>(memory.handle));
    }
    memory = BitmapMemory{};
}

void* bitmapHandleFor(const void* pixels)
{
    const std::lock_guard<std::mutex> lock(sectionsLock);
    for (const auto& entry : sections) {
        if (entry.first == pixels) {
            return entry.second;
        }
    }
    return nullptr;
}

} // namespace swr

// The desktop window on Windows, written straight on Win32: a registered window class, a
// window whose client area holds the picture, the system's message queue, GetTickCount, and
// the picture copied from its bitmap section into the window.
#include "platform/desktop_window.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>

#include "platform/bitmap_memory.h"

namespace swr {

namespace {

constexpr const char* CLASS_NAME = "SW Rasterizer";

bool isForwardedKey(WPARAM key)
{
    switch (key) {
    case VK_SPACE:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_F1:
        return true;
    default:
        return false;
    }
}

class Win32Window : public Window {
public:
    Win32Window() = default;
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    bool open(const char* title, int width, int height, int scale, std::string& error);

    bool pollEvent(Event& event) override;
    void postQuit() override;
    uint32_t tickCount() override;
    void present(const PixelView& image, int x, int y) override;
    void presentScaled(const PixelView& image, int x, int y, int w, int h) override;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void toggleFullScreen();
    void show(const PixelView& image, int x, int y, int w, int h);

    HWND window_ = nullptr;
    HDC device_ = nullptr;     // the window's device context, kept for the whole life
    HDC bitmapDevice_ = nullptr; // a memory context for selecting bitmap sections into
    bool classRegistered_ = false;
    int width_ = 0;  // the picture's size as the program sees the client area
    int height_ = 0;
    std::deque<Event> pending_; // events the window procedure made from one message
    bool fullScreen_ = false;
    LONG_PTR savedStyle_ = 0;
    WINDOWPLACEMENT savedPlacement_{};
};

Win32Window::~Win32Window()
{
    if (bitmapDevice_ != nullptr) {
        DeleteDC(bitmapDevice_);
    }
    if (window_ != nullptr) {
        if (device_ != nullptr) {
            ReleaseDC(window_, device_);
        }
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (classRegistered_) {
        UnregisterClassA(CLASS_NAME, GetModuleHandleA(nullptr));
    }
}

bool Win32Window::open(const char* title, int width, int height, int scale, std::string& error)
{
    if (width <= 0 || height <= 0 || scale < 1 || scale > 8) {
        error = "cannot open a window of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels at scale " + std::to_string(scale);
        return false;
    }
    width_ = width;
    height_ = height;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); // we paint every pixel
    windowClass.lpszClassName = CLASS_NAME;
    if (RegisterClassA(&windowClass) == 0) {
        error = "cannot open a window: the window class cannot be registered (error " +
                std::to_string(GetLastError()) + ")";
        return false;
    }
    classRegistered_ = true;

    window_ = CreateWindowExA(0, CLASS_NAME, title, WS_OVERLAPPEDWINDOW, 100, 100, 300, 300, nullptr, nullptr,
                              instance, nullptr);
    if (window_ == nullptr) {
        error = "cannot open a window (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The outer size that gives the client area the picture's size at the chosen scale.
    RECT outer{0, 0, width * scale, height * scale};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    MoveWindow(window_, 100, 100, outer.right - outer.left, outer.bottom - outer.top, FALSE);
    ShowWindow(window_, SW_SHOW);
    device_ = GetDC(window_);
    bitmapDevice_ = CreateCompatibleDC(device_);
    if (device_ == nullptr || bitmapDevice_ == nullptr) {
        error = "cannot draw into the window";
        return false;
    }
    return true;
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->handle(message, wParam, lParam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wParam == VK_F11) {
            // F11 belongs to the window: the first key-down switches full screen, repeats do not.
            const bool repeat = (lParam & (LPARAM{1} << 30)) != 0;
            if (message == WM_KEYDOWN && !repeat) {
                toggleFullScreen();
            }
        } else if (isForwardedKey(wParam)) {
            pending_.push_back(Event{message == WM_KEYDOWN ? EventType::KeyDown : EventType::KeyUp,
                                     static_cast<uint32_t>(wParam)});
        }
        return DefWindowProcA(window_, message, wParam, lParam);
    case WM_PAINT: {
        // Validating the region is what takes the paint message off the queue; the picture
        // itself is drawn by the frame loop on the Paint event.
        PAINTSTRUCT paint;
        BeginPaint(window_, &paint);
        EndPaint(window_, &paint);
        pending_.push_back(Event{EventType::Paint, 0});
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window_, message, wParam, lParam);
    }
}

// One message of the system's queue per call: a message the window procedure turns into no
// event (mouse moves, activation) still counts as pending work, so the loop draws no frame while
// any is waiting.
bool Win32Window::pollEvent(Event& event)
{
    for (;;) {
        if (!pending_.empty()) {
            event = pending_.front();
            pending_.pop_front();
            return true;
        }
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) == 0) {
            return false;
        }
        if (message.message == WM_QUIT) {
            event = Event{EventType::Quit, 0};
            return true;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Win32Window::postQuit()
{
    PostQuitMessage(0);
}

uint32_t Win32Window::tickCount()
{
    return GetTickCount();
}

void Win32Window::toggleFullScreen()
{
    if (!fullScreen_) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        savedPlacement_.length = sizeof savedPlacement_;
        if (GetWindowPlacement(window_, &savedPlacement_) == 0 ||
            GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor) == 0) {
            return;
        }
        savedStyle_ = GetWindowLongPtrA(window_, GWL_STYLE);
        SetWindowLongPtrA(window_, GWL_STYLE, savedStyle_ & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
        const RECT& area = monitor.rcMonitor;
        SetWindowPos(window_, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        fullScreen_ = true;
    } else {
        SetWindowLongPtrA(window_, GWL_STYLE, savedStyle_);
        SetWindowPlacement(window_, &savedPlacement_);
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        fullScreen_ = false;
    }
    InvalidateRect(window_, nullptr, FALSE);
}

// Draws the picture into the program's width x height view of the client area, given in that
// view's coordinates. The view is enlarged by the largest whole factor that fits the real
// client area and centred, black around it, so pixels stay square and sharp.
void Win32Window::show(const PixelView& image, int x, int y, int w, int h)
{
    if (window_ == nullptr || IsWindow(window_) == 0 || image.pixels == nullptr || image.width <= 0 ||
        image.height <= 0 || image.pitch < 2 * image.width || image.pitch % 4 != 0 || w <= 0 || h <= 0) {
        return;
    }
    RECT client;
    GetClientRect(window_, &client);
    const int clientWidth = client.right - client.left;
    const int clientHeight = client.bottom - client.top;
    const int factor = std::max(1, std::min(clientWidth / width_, clientHeight / height_));
    const int left = (clientWidth - width_ * factor) / 2;
    const int top = (clientHeight - height_ * factor) / 2;

    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bars[] = {
        {0, 0, clientWidth, top},
        {0, top + height_ * factor, clientWidth, clientHeight},
        {0, top, left, top + height_ * factor},
        {left + width_ * factor, top, clientWidth, top + height_ * factor},
    };
    for (const RECT& bar : bars) {
        if (bar.right > bar.left && bar.bottom > bar.top) {
            FillRect(device_, &bar, black);
        }
    }

    const int destinationX = left + x * factor;
    const int destinationY = top + y * factor;
    auto* section = static_cast<HBITMAP>(bitmapHandleFor(image.pixels));
    if (section != nullptr) {
        // The framebuffer is a bitmap section: one copy from its memory, no conversion.
        HGDIOBJ previous = SelectObject(bitmapDevice_, section);
        if (w == image.width && h == image.height && factor == 1) {
            BitBlt(device_, destinationX, destinationY, w, h, bitmapDevice_, 0, 0, SRCCOPY);
        } else {
            SetStretchBltMode(device_, COLORONCOLOR);
            StretchBlt(device_, destinationX, destinationY, w * factor, h * factor, bitmapDevice_, 0, 0,
                       image.width, image.height, SRCCOPY);
        }
        SelectObject(bitmapDevice_, previous);
        return;
    }
    // Any other memory in the same layout goes through a description of it.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.pitch / 2;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(device_, COLORONCOLOR);
    StretchDIBits(device_, destinationX, destinationY, w * factor, h * factor, 0, 0, image.width, image.height,
                  image.pixels, &info, DIB_RGB_COLORS, SRCCOPY);
}

void Win32Window::present(const PixelView& image, int x, int y)
{
    show(image, x, y, image.width, image.height);
}

void Win32Window::presentScaled(const PixelView& image, int x, int y, int w, int h)
{
    show(image, x, y, w, h);
}

} // namespace

std::unique_ptr<Window> createDesktopWindow(const char* title, int width, int height, int scale, std::string& error)
{
    auto window = std::make_unique<Win32Window>();
    if (!window->open(title, width, height, scale, error)) {
        return nullptr;
    }
    return window;
}

} // namespace swr

#include "platform/sdl_window.h"

#include "platform/desktop_window.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace swr {

namespace {

uint32_t virtualKeyFor(SDL_Keycode key)
{
    switch (key) {
    case SDLK_SPACE:
        return VK_SPACE_KEY;
    case SDLK_LEFT:
        return VK_LEFT_KEY;
    case SDLK_UP:
        return VK_UP_KEY;
    case SDLK_RIGHT:
        return VK_RIGHT_KEY;
    case SDLK_DOWN:
        return VK_DOWN_KEY;
    case SDLK_F1:
        return VK_F1_KEY;
    default:
        return 0;
    }
}

// Why a window could not be opened is most often a missing display; say which one was tried.
std::string displayHint()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
        return " (is a display available? DISPLAY is unset)";
    }
    if (display != nullptr && *display != '\0') {
        return std::string(" (DISPLAY=") + display + ")";
    }
    return std::string(" (WAYLAND_DISPLAY=") + wayland + ")";
}

// Without a display SDL falls back to drivers that draw nowhere; the window would then run
// unseen. They count as a display only when asked for by name (SDL_VIDEODRIVER), as in tests.
bool displayFound()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        return false;
    }
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") {
        return true;
    }
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    return requested != nullptr && name == requested;
}

// Holds back what the libraries under SDL write to standard error while the window opens
// (for instance libwayland's complaint about XDG_RUNTIME_DIR while SDL probes for a Wayland
// display), which reads like a failure when the window then opens fine. release() passes it on
// when opening did fail.
class QuietStart {
public:
    QuietStart()
    {
        std::fflush(stderr);
        held_ = std::tmpfile();
        saved_ = held_ != nullptr ? dup(STDERR_FILENO) : -1;
        if (saved_ < 0 || dup2(fileno(held_), STDERR_FILENO) < 0) {
            restore();
        }
    }
    ~QuietStart() { restore(); }
    QuietStart(const QuietStart&) = delete;
    QuietStart& operator=(const QuietStart&) = delete;

    // Ends the quiet; with passOn, what was held back goes to standard error.
    void release(bool passOn)
    {
        FILE* held = held_;
        held_ = nullptr;
        restore();
        if (held == nullptr) {
            return;
        }
        if (passOn) {
            std::rewind(held);
            char buffer[512];
            size_t count = 0;
            while ((count = std::fread(buffer, 1, sizeof buffer, held)) > 0) {
                std::fwrite(buffer, 1, count, stderr);
            }
        }
        std::fclose(held);
    }

private:
    void restore()
    {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
        if (held_ != nullptr) {
            std::fclose(held_);
            held_ = nullptr;
        }
    }

    FILE* held_ = nullptr;
    int saved_ = -1;
};

class SdlWindow : public Window {
public:
    SdlWindow() = default;
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool open(const char* title, int width, int height, int scale, std::string& error);

    bool pollEvent(Event& event) override;
    void postQuit() override;
    uint32_t tickCount() override;
    void present(const PixelView& image, int x, int y) override;
    void presentScaled(const PixelView& image, int x, int y, int w, int h) override;

private:
    bool openQuietly(const char* title, int width, int height, int scale, std::string& error);
    bool translate(const SDL_Event& sdlEvent, Event& event);
    void toggleFullScreen();
    bool ensureTexture(int width, int height);
    void show(const PixelView& image, const SDL_Rect& destination);

    bool started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    uint32_t quitEventType_ = SDL_USEREVENT;
    // Set when SDL's queue refused the quit event; delivered once the queue is empty.
    bool quitOverflow_ = false;
};

SdlWindow::~SdlWindow()
{
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (started_) {
        SDL_Quit();
    }
}

bool SdlWindow::open(const char* title, int width, int height, int scale, std::string& error)
{
    if (width <= 0 || height <= 0 || scale < 1 || scale > 8) {
        error = "cannot open a window of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels at scale " + std::to_string(scale);
        return false;
    }
    QuietStart quiet;
    const bool opened = openQuietly(title, width, height, scale, error);
    quiet.release(!opened);
    return opened;
}

bool SdlWindow::openQuietly(const char* title, int width, int height, int scale, std::string& error)
{
    SDL_SetMainReady();
    // Like any other window, let the screen saver run; SDL would otherwise hold it off.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError() + displayHint();
        return false;
    }
    started_ = true;
    if (!displayFound()) {
        error = std::string("cannot open a window: no display found") + displayHint();
        return false;
    }

    window_ = SDL_CreateWindow(title, 100, 100, width * scale, height * scale, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError() + displayHint();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    // The program draws width x height pictures; SDL enlarges them by the largest whole factor
    // that fits the window and centres them, whatever size the window is given.
    if (SDL_RenderSetLogicalSize(renderer_, width, height) != 0 || SDL_RenderSetIntegerScale(renderer_, SDL_TRUE) != 0) {
        error = std::string("cannot scale the window's picture: ") + SDL_GetError();
        return false;
    }
    const uint32_t registered = SDL_RegisterEvents(1);
    if (registered != static_cast<uint32_t>(-1)) {
        quitEventType_ = registered;
    }
    return true;
}

void SdlWindow::toggleFullScreen()
{
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlWindow::translate(const SDL_Event& sdlEvent, Event& event)
{
    if (sdlEvent.type == quitEventType_) {
        event = Event{EventType::Quit, 0};
        return true;
    }
    switch (sdlEvent.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // F11 belongs to the window: it switches full screen and reaches nobody else.
        if (sdlEvent.key.keysym.sym == SDLK_F11) {
            if (sdlEvent.type == SDL_KEYDOWN && sdlEvent.key.repeat == 0) {
                toggleFullScreen();
            }
            return false;
        }
        const uint32_t key = virtualKeyFor(sdlEvent.key.keysym.sym);
        if (key == 0) {
            return false;
        }
        event = Event{sdlEvent.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp, key};
        return true;
    }
    case SDL_WINDOWEVENT:
        switch (sdlEvent.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            event = Event{EventType::Paint, 0};
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            event = Event{EventType::Close, 0};
            return true;
        default:
            return false;
        }
    case SDL_QUIT: // the last window was closed, or the process was asked to stop
        event = Event{EventType::Close, 0};
        return true;
    default:
        return false;
    }
}

bool SdlWindow::pollEvent(Event& event)
{
    SDL_Event sdlEvent;
    while (SDL_PollEvent(&sdlEvent) != 0) {
        if (translate(sdlEvent, event)) {
            return true;
        }
    }
    if (quitOverflow_) {
        quitOverflow_ = false;
        event = Event{EventType::Quit, 0};
        return true;
    }
    return false;
}

void SdlWindow::postQuit()
{
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = quitEventType_;
    if (SDL_PushEvent(&quit) != 1) {
        quitOverflow_ = true;
    }
}

uint32_t SdlWindow::tickCount()
{
    return SDL_GetTicks();
}

bool SdlWindow::ensureTexture(int width, int height)
{
    if (texture_ != nullptr && textureWidth_ == width && textureHeight_ == height) {
        return true;
    }
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
        textureWidth_ = 0;
        textureHeight_ = 0;
    }
    // The framebuffer's own format: SDL takes the pixels as they are.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB555, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture_ == nullptr) {
        return false;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    textureWidth_ = width;
    textureHeight_ = height;
    return true;
}

void SdlWindow::show(const PixelView& image, const SDL_Rect& destination)
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 ||
        static_cast<int64_t>(image.pitch) < 2 * static_cast<int64_t>(image.width)) {
        return;
    }
    if (!ensureTexture(image.width, image.height)) {
        return;
    }
    if (SDL_UpdateTexture(texture_, nullptr, image.pixels, image.pitch) != 0) {
        return;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
    SDL_RenderPresent(renderer_);
}

void SdlWindow::present(const PixelView& image, int x, int y)
{
    show(image, SDL_Rect{x, y, image.width, image.height});
}

void SdlWindow::presentScaled(const PixelView& image, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    show(image, SDL_Rect{x, y, w, h});
}

} // namespace

std::unique_ptr<Window> createSdlWindow(const char* title, int width, int height, int scale, std::string& error)
{
    auto window = std::make_unique<SdlWindow>();
    if (!window->open(title, width, height, scale, error)) {
        return nullptr;
    }
    return window;
}

std::unique_ptr<Window> createDesktopWindow(const char* title, int width, int height, int scale, std::string& error)
{
    return createSdlWindow(title, width, height, scale, error);
}

} // namespace swr

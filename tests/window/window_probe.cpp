// window_probe: what the window test needs from the X server beyond xdotool.
//   window_probe close WINDOW            asks the window to close, as a window manager's close button
//                                        does (WM_PROTOCOLS / WM_DELETE_WINDOW)
//   window_probe capture WINDOW OUT.ppm  writes the window's client area as an 8-bit PPM
//   window_probe drawn WINDOW            succeeds once the window shows anything but black
//   window_probe compare SHOT.ppm FRAME.dib16
//                                        compares a capture with a 16-bit frame at 5 bits per
//                                        channel (c >> 3 of the capture against the frame's
//                                        channel): the capture must show the frame enlarged by
//                                        the largest whole factor that fits, centred, and be
//                                        black around it
// Exit status 0 on success, 1 on a failed check or error, 2 on wrong usage.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One pixel at 8 bits per channel, or at 5 bits for a frame read from a 16-bit file.
struct Rgb {
    uint8_t red, green, blue;
};

// The pixels are stored row after row, width x height of them.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

// Set by recordXError. The calls checked after it wait for the server's reply, so any error they
// cause has already been recorded by then.
bool xFailed = false;

// Replaces Xlib's default handler, which ends the process, so an X error becomes a message and
// exit status 1 instead.
int recordXError(Display* display, XErrorEvent* event)
{
    char text[256];
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::cerr << "window_probe: X error: " << text << "\n";
    xFailed = true;
    return 0;
}

bool parseWindow(const char* text, Window& window)
{
    char* end = nullptr;
    // Base 0 accepts decimal or 0x hex. Trailing text and the id 0 are refused.
    const unsigned long value = std::strtoul(text, &end, 0);
    if (end == text || *end != '\0' || value == 0) {
        std::cerr << "window_probe: not a window id: " << text << "\n";
        return false;
    }
    window = value;
    return true;
}

Display* openDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "window_probe: cannot open the display\n";
        return nullptr;
    }
    XSetErrorHandler(recordXError);
    return display;
}

int closeWindow(Window window)
{
    Display* display = openDisplay();
    if (display == nullptr) {
        return 1;
    }
    // Zero-initialised, so the message fields not set below are 0.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes data.l the payload: the protocol atom first, then a timestamp.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask, the event goes to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSync waits until the server has handled the send, so an error for a bad window id is
    // recorded before xFailed is read.
    XSync(display, False);
    XCloseDisplay(display);
    return xFailed ? 1 : 0;
}

// One channel of a pixel, widened to 8 bits whatever the visual's channel width.
uint8_t channel(unsigned long pixel, unsigned long mask)
{
    // A visual without this channel reads as 0.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    // The shift is the position of the mask's lowest set bit.
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const unsigned long maximum = mask >> shift;
    // The channel is scaled to 0 to 255. For mask 0xF800, the shift is 11 and the maximum 31, so a
    // raw 31 gives 255 and a raw 16 gives 16 * 255 / 31 = 131.
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / maximum);
}

// The window's client area as the X server shows it.
bool readWindow(Window window, Picture& picture)
{
    Display* display = openDisplay();
    if (display == nullptr) {
        return false;
    }
    XWindowAttributes attributes{};
    // XGetWindowAttributes returns 0 on failure. xFailed also catches an error the handler
    // recorded.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || xFailed) {
        std::cerr << "window_probe: no such window\n";
        XCloseDisplay(display);
        return false;
    }
    // The read starts at (0, 0) of the window itself and covers its full size, so it takes the
    // client area without any frame around it.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr || xFailed) {
        std::cerr << "window_probe: cannot read the window's pixels\n";
        XCloseDisplay(display);
        return false;
    }
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.clear();
    picture.pixels.reserve(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // XGetPixel copes with any depth and byte order, at the cost of one call per pixel.
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.pixels.push_back(Rgb{channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                         channel(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}

int capture(Window window, const char* path)
{
    Picture picture;
    if (!readWindow(window, picture)) {
        return 1;
    }
    std::ofstream out(path, std::ios::binary);
    // Binary PPM: P6, the width, the height and 255, separated by whitespace, then three bytes per
    // pixel.
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    for (const Rgb& pixel : picture.pixels) {
        const char rgb[3] = {static_cast<char>(pixel.red), static_cast<char>(pixel.green), static_cast<char>(pixel.blue)};
        out.write(rgb, 3);
    }
    // The stream's state after all the writes catches a failed open as well as a failed write.
    if (!out) {
        std::cerr << "window_probe: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}

int drawn(Window window)
{
    Picture picture;
    if (!readWindow(window, picture)) {
        return 1;
    }
    // Exit status 0 as soon as any pixel has colour; a window that is all black gives 1.
    for (const Rgb& pixel : picture.pixels) {
        if (pixel.red != 0 || pixel.green != 0 || pixel.blue != 0) {
            return 0;
        }
    }
    return 1;
}

bool readFile(const char* path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "window_probe: cannot open " << path << "\n";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool readPpm(const char* path, Picture& picture)
{
    std::string bytes;
    if (!readFile(path, bytes)) {
        return false;
    }
    std::istringstream header(bytes);
    std::string magic;
    int maximum = 0;
    // The four header fields are read as whitespace-separated values; a comment line in the header
    // makes this fail.
    header >> magic >> picture.width >> picture.height >> maximum;
    if (!header || magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0) {
        std::cerr << "window_probe: " << path << " is not an 8-bit PPM\n";
        return false;
    }
    // tellg stands on the single whitespace byte after the maximum, so the pixel data starts one
    // byte later.
    const size_t start = static_cast<size_t>(header.tellg()) + 1;
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    if (bytes.size() < start + 3 * count) {
        std::cerr << "window_probe: " << path << " is cut short\n";
        return false;
    }
    picture.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        picture.pixels[i] = Rgb{static_cast<uint8_t>(bytes[start + 3 * i]), static_cast<uint8_t>(bytes[start + 3 * i + 1]),
                                static_cast<uint8_t>(bytes[start + 3 * i + 2])};
    }
    return true;
}

// The frame's channels stay 5-bit here.
bool readDib16(const char* path, Picture& picture)
{
    std::string bytes;
    if (!readFile(path, bytes)) {
        return false;
    }
    auto byteAt = [&bytes](size_t i) { return static_cast<unsigned>(static_cast<uint8_t>(bytes[i])); };
    if (bytes.size() < 4) {
        std::cerr << "window_probe: " << path << " has no header\n";
        return false;
    }
    // Width and height are each a low byte then a high byte, as in the texture files.
    picture.width = static_cast<int>(byteAt(0) | byteAt(1) << 8);
    picture.height = static_cast<int>(byteAt(2) | byteAt(3) << 8);
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    // A frame with no pixels is refused; compare divides by the frame's width and height.
    if (count == 0 || bytes.size() < 4 + 2 * count) {
        std::cerr << "window_probe: " << path << " is empty or cut short\n";
        return false;
    }
    picture.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Red is bits 10 to 14, green bits 5 to 9 and blue bits 0 to 4. Bit 15 is not used.
        const unsigned value = byteAt(4 + 2 * i) | byteAt(5 + 2 * i) << 8;
        picture.pixels[i] = Rgb{static_cast<uint8_t>(value >> 10 & 31), static_cast<uint8_t>(value >> 5 & 31),
                                static_cast<uint8_t>(value & 31)};
    }
    return true;
}

// The frame as a raw 16-bit file, or as an earlier 1:1 capture of it (a PPM), whose 8-bit
// channels are taken back to the five bits the display widened.
bool readFrame(const char* path, Picture& frame)
{
    const std::string name = path;
    // Any name that does not end in ".ppm" is read as a 16-bit frame.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".ppm") != 0) {
        return readDib16(path, frame);
    }
    if (!readPpm(path, frame)) {
        return false;
    }
    // A 5-bit v widened as v * 255 / 31, as channel() does, lies between 8v and 8v + 7, so >> 3
    // gives back v.
    for (Rgb& pixel : frame.pixels) {
        pixel = Rgb{static_cast<uint8_t>(pixel.red >> 3), static_cast<uint8_t>(pixel.green >> 3),
                    static_cast<uint8_t>(pixel.blue >> 3)};
    }
    return true;
}

int compare(const char* shotPath, const char* framePath)
{
    Picture shot;
    Picture frame;
    if (!readPpm(shotPath, shot) || !readFrame(framePath, frame)) {
        return 1;
    }
    // The window shows the frame enlarged by the largest whole factor that fits, centred.
    const int scale = std::min(shot.width / frame.width, shot.height / frame.height);
    if (scale < 1) {
        std::cerr << "window_probe: the capture is " << shot.width << "x" << shot.height << ", smaller than the "
                  << frame.width << "x" << frame.height << " frame\n";
        return 1;
    }
    // Example: a 640 x 480 capture of a 300 x 200 frame has scale min(2, 2) = 2. The frame covers
    // 600 x 400, with left (640 - 600) / 2 = 20 and top (480 - 400) / 2 = 40.
    const int left = (shot.width - scale * frame.width) / 2;
    const int top = (shot.height - scale * frame.height) / 2;
    long mismatches = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const Rgb seen = shot.pixels[static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x)];
            // Pixels left of or above the frame get -1. Without it, division rounds toward zero
            // and would map x = left - 1 to frame column 0. Each scale x scale block of the
            // capture maps to one frame pixel.
            const int frameX = x >= left ? (x - left) / scale : -1;
            const int frameY = y >= top ? (y - top) / scale : -1;
            const bool inFrame = frameX >= 0 && frameX < frame.width && frameY >= 0 && frameY < frame.height;
            const Rgb wanted = inFrame ? frame.pixels[static_cast<size_t>(frameY) * static_cast<size_t>(frame.width) +
                                                      static_cast<size_t>(frameX)]
                                       : Rgb{0, 0, 0};
            // Inside the frame only the top five bits of each channel are compared; outside, all 8
            // bits must be 0.
            const Rgb got = inFrame ? Rgb{static_cast<uint8_t>(seen.red >> 3), static_cast<uint8_t>(seen.green >> 3),
                                          static_cast<uint8_t>(seen.blue >> 3)}
                                    : seen;
            if (got.red != wanted.red || got.green != wanted.green || got.blue != wanted.blue) {
                // Only the first five mismatches are printed, though all of them are counted.
                if (mismatches < 5) {
                    std::cerr << "window_probe: pixel (" << x << ", " << y << ") is " << int(got.red) << "," << int(got.green)
                              << "," << int(got.blue) << ", expected " << int(wanted.red) << "," << int(wanted.green)
                              << "," << int(wanted.blue) << (inFrame ? " (5-bit)\n" : " (outside the frame)\n");
                }
                ++mismatches;
            }
        }
    }
    if (mismatches != 0) {
        std::cerr << "window_probe: " << mismatches << " of " << shot.width * shot.height << " pixels differ (frame at "
                  << left << ", " << top << " enlarged " << scale << " times)\n";
        return 1;
    }
    return 0;
}

int usage()
{
    std::cerr << "usage: window_probe close WINDOW | capture WINDOW OUT.ppm | drawn WINDOW | compare SHOT.ppm FRAME.(dib16|ppm)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // A missing command becomes the empty string. That, or a wrong argument count, falls through
    // to usage and exit status 2.
    const std::string command = argc > 1 ? argv[1] : "";
    Window window = 0;
    if (command == "close" && argc == 3) {
        return parseWindow(argv[2], window) ? closeWindow(window) : 1;
    }
    if (command == "capture" && argc == 4) {
        return parseWindow(argv[2], window) ? capture(window, argv[3]) : 1;
    }
    if (command == "drawn" && argc == 3) {
        return parseWindow(argv[2], window) ? drawn(window) : 1;
    }
    if (command == "compare" && argc == 4) {
        return compare(argv[2], argv[3]);
    }
    return usage();
}

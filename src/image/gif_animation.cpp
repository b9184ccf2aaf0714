/*
 * Encodes an animated GIF into the encoded_ buffer through giflib's output callback, and writes it
 * to a file only at the end. The constructor opens the encoder and puts the screen descriptor and
 * loop extension. add then quantises and appends one frame at a time, and finish closes the
 * encoder and writes the bytes. failed_ is shared by all three: once it is set, add and finish
 * refuse, so a half-written stream never reaches the disk.
 */
#include "image/gif_animation.h"

#include <gif_lib.h>

#include "image/image_file.h"

namespace swr {

namespace {

int appendEncoded(GifFileType* gif, const GifByteType* data, int size)
{
    // UserData is the encoded_ vector handed to EGifOpen, and returning size tells giflib that
    // every byte was taken.
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

// The Netscape extension that makes browsers loop the animation forever.
bool putLoopForever(GifFileType* gif)
{
    static const char application[] = "NETSCAPE2.0";
    // Sub-block 1 carries a 16-bit loop count of zero, which viewers read as loop forever; 11 is
    // the length of the application name without its terminator.
    const unsigned char loop[3] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, application) == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

} // namespace

GifAnimation::GifAnimation(int width, int height, int framesPerSecond)
    : width_(width), height_(height), framesPerSecond_(framesPerSecond > 0 ? framesPerSecond : 1)
{
    int code = 0;
    gif_ = EGifOpen(&encoded_, appendEncoded, &code);
    if (gif_ == nullptr) {
        failed_ = true;
        return;
    }
    // Asks for the GIF89 header, which the graphics-control and application extensions need.
    EGifSetGifVersion(gif_, true);
    // GIF sizes are 16-bit fields. The screen has no global colour map, because each frame brings
    // its own.
    failed_ = width < 1 || height < 1 || width > 65535 || height > 65535 ||
              EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) != GIF_OK || !putLoopForever(gif_);
}

GifAnimation::~GifAnimation()
{
    if (gif_ != nullptr) {
        int code = 0;
        EGifCloseFile(gif_, &code);
    }
}

int GifAnimation::delay(int64_t index) const
{
    // Takes the rounded frame start times in hundredths and subtracts them: at 30 fps the starts
    // are 0, 3, 7 and 10, so the delays run 3, 4, 3 and three frames last exactly 10.
    const auto at = [this](int64_t frame) { return (frame * 100 + framesPerSecond_ / 2) / framesPerSecond_; };
    return static_cast<int>(at(index + 1) - at(index));
}

bool GifAnimation::add(const Surface& frame, std::string& error)
{
    if (failed_ || frame.width() != width_ || frame.height() != height_) {
        error = "cannot write a GIF of " + std::to_string(width_) + "x" + std::to_string(height_) + " frames";
        return false;
    }
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    const std::vector<uint8_t> rgb = toBytes(frame, 3);
    std::vector<GifByteType> red(count), green(count), blue(count), indices(count);
    for (size_t i = 0; i < count; ++i) {
        red[i] = rgb[3 * i];
        green[i] = rgb[3 * i + 1];
        blue[i] = rgb[3 * i + 2];
    }
    // Zeroed so that the entries past paletteSize in the 256-entry map are black rather than
    // indeterminate.
    GifColorType palette[256] = {};
    int paletteSize = 256;
    // A quantiser failure leaves failed_ unset, since nothing has been written for this frame yet.
    if (GifQuantizeBuffer(static_cast<unsigned>(width_), static_cast<unsigned>(height_), &paletteSize, red.data(),
                          green.data(), blue.data(), indices.data(), palette) != GIF_OK) {
        error = "cannot quantise a frame to 256 colours";
        return false;
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delay(frames_);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t extensionSize = EGifGCBToExtension(&control, extension);

    // The quantiser reports the palette it used; a GIF colour map has a power-of-two size.
    ColorMapObject* map = GifMakeMapObject(256, palette);
    bool written = map != nullptr &&
                   EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionSize), extension) == GIF_OK &&
                   EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map) == GIF_OK;
    for (int y = 0; written && y < height_; ++y) {
        written = EGifPutLine(gif_, indices.data() + static_cast<size_t>(y) * static_cast<size_t>(width_), width_) ==
                  GIF_OK;
    }
    GifFreeMapObject(map);
    if (!written) {
        failed_ = true;
        error = std::string("GIF encoding failed: ") + GifErrorString(gif_->Error);
        return false;
    }
    ++frames_;
    return true;
}

bool GifAnimation::finish(const std::string& path, std::string& error)
{
    if (failed_ || gif_ == nullptr || frames_ == 0) {
        error = path + ": cannot finish the GIF animation";
        return false;
    }
    int code = 0;
    const bool closed = EGifCloseFile(gif_, &code) == GIF_OK;
    // Cleared at once so the destructor does not close the handle again, whether or not closing
    // succeeded.
    gif_ = nullptr;
    if (!closed) {
        error = path + ": cannot finish the GIF animation (" + GifErrorString(code) + ")";
        return false;
    }
    return writeFileBytes(path, encoded_.data(), encoded_.size(), error);
}

} // namespace swr

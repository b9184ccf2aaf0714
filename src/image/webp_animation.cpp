/*
 * Builds a lossless animated WebP with libwebp. The constructor opens an animation encoder for a
 * fixed frame size, set to loop forever. add converts each matching surface to RGB bytes and
 * passes it to the encoder, stamped with the frame's start time. finish closes the timeline,
 * assembles the bytes and writes the file. If the encoder could not be created, encoder_ stays
 * null; add and finish both test for this and report an error, and the destructor frees the
 * encoder only when it exists.
 */
#include "image/webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <vector>

#include "image/image_file.h"

namespace swr {

// A frame rate of 0 or below is taken as 1, so timestamp never divides by zero.
WebpAnimation::WebpAnimation(int width, int height, int framesPerSecond)
    : width_(width), height_(height), framesPerSecond_(framesPerSecond > 0 ? framesPerSecond : 1)
{
    WebPAnimEncoderOptions options;
    // If the options cannot be initialised, or WebPAnimEncoderNew returns null, encoder_ stays
    // null and every later add and finish fails.
    if (WebPAnimEncoderOptionsInit(&options)) {
        options.anim_params.loop_count = 0; // forever
        encoder_ = WebPAnimEncoderNew(width, height, &options);
    }
}

WebpAnimation::~WebpAnimation()
{
    if (encoder_ != nullptr) {
        WebPAnimEncoderDelete(encoder_);
    }
}

int WebpAnimation::timestamp(int64_t index) const
{
    // The product is taken in 64 bits before dividing, then truncated to whole milliseconds; e.g.
    // at 30 frames per second frame 45 starts at 45 * 1000 / 30 = 1500 ms.
    return static_cast<int>(index * 1000 / framesPerSecond_);
}

bool WebpAnimation::add(const Surface& frame, std::string& error)
{
    // A missing encoder and a frame of the wrong size both produce this same message.
    if (encoder_ == nullptr || frame.width() != width_ || frame.height() != height_) {
        error = "cannot start the WebP encoder for " + std::to_string(width_) + "x" + std::to_string(height_) + " frames";
        return false;
    }
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) {
        error = "the WebP library does not match its headers";
        return false;
    }
    config.lossless = 1;
    config.exact = 1;
    picture.use_argb = 1;
    picture.width = width_;
    picture.height = height_;
    // toBytes packs each row as width * 3 bytes with no padding, which is why the stride passed
    // below is 3 * width_.
    const std::vector<uint8_t> rgb = toBytes(frame, 3);
    bool added = WebPPictureImportRGB(&picture, rgb.data(), 3 * width_) != 0;
    // The add is skipped when the import failed; frames_ advances only for accepted frames, so the
    // next timestamp follows the last frame that was kept.
    added = added && WebPAnimEncoderAdd(encoder_, &picture, timestamp(frames_), &config) != 0;
    // The picture is freed on both paths, success and failure, before the result is examined.
    WebPPictureFree(&picture);
    if (!added) {
        error = std::string("WebP encoding failed: ") + WebPAnimEncoderGetError(encoder_);
        return false;
    }
    ++frames_;
    return true;
}

bool WebpAnimation::finish(const std::string& path, std::string& error)
{
    // data starts empty, so WebPDataClear can be called on it whether or not assembly filled it.
    WebPData data;
    WebPDataInit(&data);
    // The end time of the last frame sets its duration.
    const bool assembled = encoder_ != nullptr && frames_ > 0 &&
                           WebPAnimEncoderAdd(encoder_, nullptr, timestamp(frames_), nullptr) != 0 &&
                           WebPAnimEncoderAssemble(encoder_, &data) != 0;
    // This also fails when no frame was added. Otherwise a null frame at timestamp(frames_) closes
    // the timeline; e.g. 3 frames at 10 fps end at 300 ms, so the last frame lasts 100 ms.
    if (!assembled) {
        error = path + ": cannot assemble the WebP animation" +
                (encoder_ != nullptr ? std::string(" (") + WebPAnimEncoderGetError(encoder_) + ")" : std::string());
        WebPDataClear(&data);
        return false;
    }
    // On failure writeFileBytes fills error with "PATH: reason".
    const bool written = writeFileBytes(path, data.bytes, data.size, error);
    WebPDataClear(&data);
    return written;
}

} // namespace swr

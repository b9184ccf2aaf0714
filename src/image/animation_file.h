#pragma once
// Animations written frame by frame: lossless animated WebP (libwebp's animation encoder; it
// decodes to exactly the frames given, widened to 8 bits per channel) or GIF (giflib; each frame
// quantised to its own palette of at most 256 colours by giflib's median-cut quantiser, without
// dithering, and looping forever). The file name's extension chooses the format.
#include <memory>
#include <optional>
#include <string>

#include "surface/surface.h"

namespace swr {

enum class AnimationFormat { WebP, Gif };

// The extensions createAnimationWriter knows, for messages: ".webp or .gif".
extern const char* const ANIMATION_EXTENSIONS;

// The format named by the path's extension (any letter case); none for any other extension.
std::optional<AnimationFormat> animationFormatFor(const std::string& path);

class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;
    // Appends a frame of the size given at creation; it is shown for 1 / framesPerSecond s.
    virtual bool add(const Surface& frame, std::string& error) = 0;
    // Finishes the animation and writes it to path. On failure error reads "PATH: reason".
    virtual bool finish(const std::string& path, std::string& error) = 0;
};

std::unique_ptr<AnimationWriter> createAnimationWriter(AnimationFormat format, int width, int height,
                                                       int framesPerSecond);

} // namespace swr

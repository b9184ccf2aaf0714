/*
 * Picks an animation format from a file name and builds the matching writer. In a build with
 * SWR_NO_ANIMATIONS, the writer fails every call with a reason that points to the still-image
 * extensions instead.
 */
#include "image/animation_file.h"

#include "image/image_file.h"
#ifndef SWR_NO_ANIMATIONS
#include "image/gif_animation.h"
#include "image/webp_animation.h"
#endif

namespace swr {

const char* const ANIMATION_EXTENSIONS = ".webp or .gif";

// hasExtension lowers only the path, so the extensions here stay lowercase; a name that is just
// ".gif" has no stem and matches nothing.
std::optional<AnimationFormat> animationFormatFor(const std::string& path)
{
    if (hasExtension(path, ".webp")) {
        return AnimationFormat::WebP;
    }
    if (hasExtension(path, ".gif")) {
        return AnimationFormat::Gif;
    }
    return std::nullopt;
}

#ifdef SWR_NO_ANIMATIONS

namespace {

std::string unavailableReason()
{
    return "animations (.webp, .gif) are not available in this build: write a still image (" +
           std::string(IMAGE_EXTENSIONS) + ")";
}

// A build without libwebp and giflib (the Windows one): every animation fails with a clear reason.
class UnavailableAnimation : public AnimationWriter {
public:
    bool add(const Surface&, std::string& error) override
    {
        error = unavailableReason();
        return false;
    }
    bool finish(const std::string& path, std::string& error) override
    {
        error = path + ": " + unavailableReason();
        return false;
    }
};

} // namespace

// The format and sizes are ignored here; the failure is reported from add or finish.
std::unique_ptr<AnimationWriter> createAnimationWriter(AnimationFormat, int, int, int)
{
    return std::make_unique<UnavailableAnimation>();
}

#else

std::unique_ptr<AnimationWriter> createAnimationWriter(AnimationFormat format, int width, int height,
                                                       int framesPerSecond)
{
    if (format == AnimationFormat::Gif) {
        return std::make_unique<GifAnimation>(width, height, framesPerSecond);
    }
    // Every format other than Gif gets the WebP writer.
    return std::make_unique<WebpAnimation>(width, height, framesPerSecond);
}

#endif

} // namespace swr

#include "image/animation_file.h"

#include "image/gif_animation.h"
#include "image/image_file.h"
#include "image/webp_animation.h"

namespace swr {

const char* const ANIMATION_EXTENSIONS = ".webp or .gif";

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

std::unique_ptr<AnimationWriter> createAnimationWriter(AnimationFormat format, int width, int height,
                                                       int framesPerSecond)
{
    if (format == AnimationFormat::Gif) {
        return std::make_unique<GifAnimation>(width, height, framesPerSecond);
    }
    return std::make_unique<WebpAnimation>(width, height, framesPerSecond);
}

} // namespace swr

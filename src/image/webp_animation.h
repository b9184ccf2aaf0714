#pragma once
// Lossless animated WebP through libwebp's animation encoder.
#include <cstdint>
#include <string>

#include "image/animation_file.h"

struct WebPAnimEncoder;

namespace swr {

class WebpAnimation : public AnimationWriter {
public:
    WebpAnimation(int width, int height, int framesPerSecond);
    ~WebpAnimation() override;
    WebpAnimation(const WebpAnimation&) = delete;
    WebpAnimation& operator=(const WebpAnimation&) = delete;

    bool add(const Surface& frame, std::string& error) override;
    bool finish(const std::string& path, std::string& error) override;

private:
    // Milliseconds at which frame index starts.
    int timestamp(int64_t index) const;

    WebPAnimEncoder* encoder_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int framesPerSecond_ = 1;
    int64_t frames_ = 0;
};

} // namespace swr

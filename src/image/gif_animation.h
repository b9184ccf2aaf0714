#pragma once
// Animated GIF through giflib: each frame gets its own palette of at most 256 colours from
// giflib's median-cut quantiser (no dithering), and the animation loops forever. Frame delays
// are whole hundredths of a second, alternated so that their average is 1 / framesPerSecond.
#include <cstdint>
#include <string>
#include <vector>

#include "image/animation_file.h"

struct GifFileType;

namespace swr {

class GifAnimation : public AnimationWriter {
public:
    GifAnimation(int width, int height, int framesPerSecond);
    ~GifAnimation() override;
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    bool add(const Surface& frame, std::string& error) override;
    bool finish(const std::string& path, std::string& error) override;

private:
    // Delay of frame index in hundredths of a second.
    int delay(int64_t index) const;

    GifFileType* gif_ = nullptr;
    std::vector<uint8_t> encoded_;
    int width_ = 0;
    int height_ = 0;
    int framesPerSecond_ = 1;
    int64_t frames_ = 0;
    bool failed_ = false;
};

} // namespace swr

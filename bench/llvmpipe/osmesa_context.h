#pragma once
// An off-screen OpenGL context of Mesa's software driver with its own RGBA8 colour buffer and
// a depth buffer.
#include <GL/osmesa.h>

#include <cstdint>
#include <string>
#include <vector>

namespace swr::llvmpipe {

class OsMesaContext {
public:
    OsMesaContext() = default;
    ~OsMesaContext();
    OsMesaContext(const OsMesaContext&) = delete;
    OsMesaContext& operator=(const OsMesaContext&) = delete;

    // Creates the context (core profile 3.3 when offered, else the compatibility profile) with
    // depthBits of depth and makes it current on a width x height buffer.
    bool create(int width, int height, int depthBits, std::string& error);
    // Rebinds the context to a buffer of another size.
    bool resize(int width, int height, std::string& error);

    bool coreProfile() const { return coreProfile_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Rows from the bottom, four bytes (R, G, B, A) per pixel.
    const uint8_t* pixels() const { return buffer_.data(); }

private:
    OSMesaContext context_ = nullptr;
    bool coreProfile_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> buffer_;
};

} // namespace swr::llvmpipe

/*
 * Wraps an OSMesa context that renders into a byte vector the object owns. create first asks for a
 * 3.3 core context, falls back to a compatibility one and records which one it got. It then calls
 * resize, which binds the context to a freshly sized buffer. create must come before resize, and
 * the buffer must live as long as the context draws into it.
 */
#include "osmesa_context.h"

#include <GL/gl.h>

namespace swr::llvmpipe {

OsMesaContext::~OsMesaContext()
{
    if (context_ != nullptr) {
        OSMesaDestroyContext(context_);
    }
}

bool OsMesaContext::create(int width, int height, int depthBits, std::string& error)
{
    // Key/value pairs ending with a single 0; stencil and accumulation buffers are turned off.
    const int core[] = {OSMESA_FORMAT,        OSMESA_RGBA,         OSMESA_DEPTH_BITS,           depthBits,
                        OSMESA_STENCIL_BITS,  0,                   OSMESA_ACCUM_BITS,           0,
                        OSMESA_PROFILE,       OSMESA_CORE_PROFILE, OSMESA_CONTEXT_MAJOR_VERSION, 3,
                        OSMESA_CONTEXT_MINOR_VERSION, 3,           0};
    context_ = OSMesaCreateContextAttribs(core, nullptr);
    // coreProfile_ is true only when the first, core attempt succeeded.
    coreProfile_ = context_ != nullptr;
    if (context_ == nullptr) {
        const int compatibility[] = {OSMESA_FORMAT,      OSMESA_RGBA, OSMESA_DEPTH_BITS,
                                     depthBits,          OSMESA_STENCIL_BITS, 0,
                                     OSMESA_PROFILE,     OSMESA_COMPAT_PROFILE, 0};
        context_ = OSMesaCreateContextAttribs(compatibility, nullptr);
    }
    if (context_ == nullptr) {
        error = "OSMesaCreateContextAttribs failed";
        return false;
    }
    return resize(width, height, error);
}

bool OsMesaContext::resize(int width, int height, std::string& error)
{
    // assign may reallocate, so the context is made current again on the new data pointer. width_
    // and height_ change only when that succeeds.
    buffer_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (!OSMesaMakeCurrent(context_, buffer_.data(), GL_UNSIGNED_BYTE, width, height)) {
        error = "OSMesaMakeCurrent failed for " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

} // namespace swr::llvmpipe

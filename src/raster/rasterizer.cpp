#include "raster/rasterizer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "raster/float_convert.h"
#include "raster/polygon_fill.h"
#include "surface/painter.h"

namespace swr {

Rasterizer::Rasterizer()
    : viewport_(identity())
{
}

void Rasterizer::init(int width, int height)
{
    alphaTest_ = 0;
    blendMode_ = BLEND_REPLACE;
    srcFactor_ = 31;
    dstFactor_ = 0;
    colorSurface_.create(width, height);
    depthSurface_.create(width, height);
    setViewVolumePlanes(clipPlanes_);
    if (!vertexCache_) {
        vertexCache_ = std::make_unique_for_overwrite<float[]>(CACHE_ENTRIES * MAX_VERTEX_OUTPUT_SIZE);
        cacheStamp_ = std::make_unique<uint32_t[]>(CACHE_ENTRIES);
        drawNumber_ = 0;
    }
    viewport_ = viewportMatrix(static_cast<float>(width), static_cast<float>(height));
}

void Rasterizer::clear(uint32_t flags, const Color& color, float depth)
{
    if (flags & CLEAR_COLOR) {
        colorSurface_.makePainter().fill(color);
    }
    if (flags & CLEAR_DEPTH) {
        depthSurface_.makePainter().fillRaw(truncateToLow16(depth * 65535.0f));
    }
}

void Rasterizer::present(Painter& painter, int x, int y) const
{
    painter.blit(colorSurface_, x, y, false, false);
}

bool Rasterizer::setVertexShader(const VertexShader* shader)
{
    const int32_t size = shader != nullptr ? shader->outputSize() : 0;
    if (size < MIN_VERTEX_OUTPUT_SIZE || size > MAX_VERTEX_OUTPUT_SIZE) {
        vertexShader_ = nullptr;
        vertexOutputSize_ = 0;
        return false;
    }
    vertexShader_ = shader;
    vertexOutputSize_ = size;
    return true;
}

void Rasterizer::setPixelShader(const PixelShader* shader)
{
    pixelShader_ = shader;
}

void Rasterizer::draw(const void* vertices, int32_t stride, const uint16_t* indices, int32_t indexCount)
{
    if (vertexShader_ == nullptr || pixelShader_ == nullptr || colorSurface_.pixels() == nullptr ||
        depthSurface_.pixels() == nullptr || vertices == nullptr || indices == nullptr || !vertexCache_) {
        return;
    }
    if (++drawNumber_ == 0) {
        std::fill_n(cacheStamp_.get(), CACHE_ENTRIES, 0u);
        drawNumber_ = 1;
    }
    const FillTarget target = fillTarget();
    const auto* vertexBase = static_cast<const uint8_t*>(vertices);
    const int32_t triangles = indexCount / 3;
    for (int32_t t = 0; t < triangles; ++t) {
        drawTriangle(vertexBase, stride, indices + static_cast<ptrdiff_t>(t) * 3, target);
    }
}

FillTarget Rasterizer::fillTarget()
{
    FillTarget target;
    target.colorSurface = &colorSurface_;
    target.depthSurface = &depthSurface_;
    target.pixelShader = pixelShader_;
    target.vertexSize = vertexOutputSize_;
    target.alphaTest = alphaTest_;
    target.blendMode = blendMode_;
    target.srcFactor = srcFactor_;
    target.dstFactor = dstFactor_;
    target.rowBegin = 0;
    target.rowEnd = colorSurface_.height();
    target.fastPaths = fastPaths_;
    return target;
}

const float* Rasterizer::shadedVertex(const uint8_t* vertexBase, int32_t stride, uint16_t index)
{
    float* entry = vertexCache_.get() + static_cast<size_t>(index) * MAX_VERTEX_OUTPUT_SIZE;
    if (cacheStamp_[index] != drawNumber_) {
        vertexShader_->process(vertexBase + static_cast<ptrdiff_t>(stride) * index, entry);
        cacheStamp_[index] = drawNumber_;
    }
    return entry;
}

void Rasterizer::drawTriangle(const uint8_t* vertexBase, int32_t stride, const uint16_t* corner,
                              const FillTarget& target)
{
    const int size = vertexOutputSize_;
    float clipBuffers[2][CLIP_BUFFER_FLOATS];
    float* triangle = clipBuffers[0];
    for (int k = 0; k < 3; ++k) {
        std::memcpy(triangle + k * size, shadedVertex(vertexBase, stride, corner[k]),
                    sizeof(float) * static_cast<size_t>(size));
    }

    // Determinant of the rows (x, y, w): negative for corners running clockwise on screen.
    const float* v0 = triangle;
    const float* v1 = triangle + size;
    const float* v2 = triangle + 2 * size;
    const float det = (v1[0] * v2[1] - v1[1] * v2[0]) * v0[3] - (v0[0] * v2[1] - v0[1] * v2[0]) * v1[3] -
                      (v0[1] * v1[0] - v0[0] * v1[1]) * v2[3];
    if (!(det < 0.0f)) {
        return;
    }

    float* polygon = triangle;
    int count = 3;
    if (!passesClippingUnchanged(clipPlanes_, triangle, size)) {
        float* buffers[2] = {clipBuffers[0], clipBuffers[1]};
        count = clipPolygon(clipPlanes_, buffers, 3, size, polygon);
        if (count < 3) {
            return;
        }
    }

    // Perspective division and viewport mapping: x, y become pixels, z becomes z/w squared (so
    // that z/w comes back after the per-pixel multiplication by w), float 3 carries 1/w and the
    // varyings are divided by w for perspective-correct interpolation.
    for (int i = 0; i < count; ++i) {
        float* vertex = polygon + i * size;
        const Vec4 mapped = transformVec4(Vec4(vertex[0], vertex[1], vertex[2], vertex[3]), viewport_);
        vertex[0] = mapped.x;
        vertex[1] = mapped.y;
        vertex[2] = mapped.z;
        vertex[3] = mapped.w;
        const float q = 1.0f / mapped.w;
        for (int k = 0; k < size; ++k) {
            vertex[k] *= q;
        }
        vertex[2] *= q;
        vertex[3] = q;
    }
    fillPolygon(target, polygon, count);
}

} // namespace swr

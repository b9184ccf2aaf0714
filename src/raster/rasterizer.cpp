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
    if (!workers_) {
        setThreadCount(0);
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
    float clipBuffers[2][CLIP_BUFFER_FLOATS];

    if (workers_->size() == 1) {
        for (int32_t t = 0; t < triangles; ++t) {
            float* polygon = nullptr;
            const int count = setUpTriangle(vertexBase, stride, indices + static_cast<ptrdiff_t>(t) * 3, clipBuffers,
                                            polygon);
            if (count >= 3) {
                fillPolygon(target, polygon, count);
            }
        }
        return;
    }

    // Set every triangle up first, then let each thread fill its bands of rows from the whole
    // list, in submission order.
    const size_t size = static_cast<size_t>(vertexOutputSize_);
    queuedFloats_.clear();
    queuedCounts_.clear();
    for (int32_t t = 0; t < triangles; ++t) {
        float* polygon = nullptr;
        const int count = setUpTriangle(vertexBase, stride, indices + static_cast<ptrdiff_t>(t) * 3, clipBuffers,
                                        polygon);
        if (count >= 3) {
            queuedFloats_.insert(queuedFloats_.end(), polygon, polygon + static_cast<size_t>(count) * size);
            queuedCounts_.push_back(count);
        }
    }
    if (queuedCounts_.empty()) {
        return;
    }
    BandJob job{&target, queuedFloats_.data(), queuedCounts_.data(), queuedCounts_.size()};
    workers_->run(&Rasterizer::fillBands, &job);
}

void Rasterizer::fillBands(void* context, int index, int count)
{
    const BandJob& job = *static_cast<const BandJob*>(context);
    FillTarget band = *job.target;
    band.bandHeight = BAND_HEIGHT;
    band.bandCount = count;
    band.bandIndex = index;
    const float* polygon = job.floats;
    for (size_t i = 0; i < job.polygons; ++i) {
        fillPolygon(band, polygon, job.counts[i]);
        polygon += static_cast<size_t>(job.counts[i]) * static_cast<size_t>(band.vertexSize);
    }
}

void Rasterizer::setThreadCount(int count)
{
    const int wanted = count > 0 ? count : defaultRenderThreads();
    if (!workers_ || workers_->size() != wanted) {
        workers_ = std::make_unique<WorkerPool>(wanted);
    }
}

int Rasterizer::threadCount() const
{
    return workers_ ? workers_->size() : 1;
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

int Rasterizer::setUpTriangle(const uint8_t* vertexBase, int32_t stride, const uint16_t* corner,
                              float (&clipBuffers)[2][CLIP_BUFFER_FLOATS], float*& polygon)
{
    const int size = vertexOutputSize_;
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
        return 0;
    }

    polygon = triangle;
    int count = 3;
    if (!(fastPaths_ && clipTriangleInsideViewVolume(triangle, size))) {
        float* buffers[2] = {clipBuffers[0], clipBuffers[1]};
        count = clipPolygon(clipPlanes_, buffers, 3, size, polygon);
        if (count < 3) {
            return 0;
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
    return count;
}

} // namespace swr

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
        vertexCache_ = std::make_unique_for_overwrite<CachedVertex[]>(CACHE_ENTRIES);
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
    const Pixel16 colorValue = color.pack();
    const Pixel16 depthValue = truncateToLow16(depth * 65535.0f);
    if (!shareWholeFrameWork()) {
        if (flags & CLEAR_COLOR) {
            colorSurface_.makePainter().fillRaw(colorValue);
        }
        if (flags & CLEAR_DEPTH) {
            depthSurface_.makePainter().fillRaw(depthValue);
        }
        return;
    }
    // Large frames: the same fills, shared out by rows.
    ClearJob job{this, flags, colorValue, depthValue};
    workers_->run(&Rasterizer::clearRows, &job, workers_->size() * BANDS_PER_THREAD);
}

void Rasterizer::clearRows(void* context, int index, int count)
{
    const ClearJob& job = *static_cast<const ClearJob*>(context);
    Rasterizer& device = *job.device;
    const int height = device.colorSurface_.height();
    const int width = device.colorSurface_.width();
    const int first = static_cast<int>(static_cast<int64_t>(height) * index / count);
    const int last = static_cast<int>(static_cast<int64_t>(height) * (index + 1) / count);
    for (int y = first; y < last; ++y) {
        if (job.flags & CLEAR_COLOR) {
            std::fill_n(device.colorSurface_.rowAddress(y), width, job.colorValue);
        }
        if (job.flags & CLEAR_DEPTH) {
            std::fill_n(device.depthSurface_.rowAddress(y), width, job.depthValue);
        }
    }
}

void Rasterizer::present(Painter& painter, int x, int y) const
{
    if (!shareWholeFrameWork()) {
        painter.blit(colorSurface_, x, y, false, false);
        return;
    }
    // Large frames: the same keyed copy in bands of source rows, each placed where the whole
    // copy would put it.
    PresentJob job{this, &painter, x, y};
    workers_->run(&Rasterizer::presentRows, &job, workers_->size() * BANDS_PER_THREAD);
}

void Rasterizer::presentRows(void* context, int index, int count)
{
    const PresentJob& job = *static_cast<const PresentJob*>(context);
    const Surface& source = job.device->colorSurface_;
    const int first = static_cast<int>(static_cast<int64_t>(source.height()) * index / count);
    const int last = static_cast<int>(static_cast<int64_t>(source.height()) * (index + 1) / count);
    if (first < last) {
        job.painter->blitRect(source, Rect(0, first, source.width(), last - first), job.x, job.y + first, false,
                              false);
    }
}

bool Rasterizer::shareWholeFrameWork() const
{
    return workers_ && workers_->size() > 1 &&
           static_cast<int64_t>(colorSurface_.width()) * colorSurface_.height() >= MIN_PIXELS_TO_SHARE;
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
    const int32_t triangles = std::max(indexCount / 3, 0);

    if (workers_->size() == 1 || triangles < MIN_TRIANGLES_TO_SHARE) {
        float clipBuffers[2][CLIP_BUFFER_FLOATS];
        float polygon[CLIP_BUFFER_FLOATS];
        for (int32_t t = 0; t < triangles; ++t) {
            const uint16_t* corner = indices + static_cast<ptrdiff_t>(t) * 3;
            for (int k = 0; k < 3; ++k) {
                shadeVertex(vertexBase, stride, corner[k]);
            }
            const int count = setUpTriangle(corner, clipPlanes_, clipBuffers, polygon);
            if (count >= 3) {
                fillPolygon(target, polygon, count);
            }
        }
        return;
    }

    // The vertex stage runs here, once per vertex; the threads then set up consecutive shares of
    // the triangles, and finally each fills bands of rows from all shares in turn, so every pixel
    // sees the triangles in submission order.
    // Mark the vertices this draw uses, then shade them in parallel ranges of the index space.
    const size_t cornerCount = static_cast<size_t>(triangles) * 3;
    uint32_t highestIndex = 0;
    for (size_t i = 0; i < cornerCount; ++i) {
        cacheStamp_[indices[i]] = drawNumber_;
        highestIndex = std::max<uint32_t>(highestIndex, indices[i]);
    }
    const int threads = workers_->size();
    VertexJob vertexJob{this, vertexBase, stride, highestIndex + 1};
    workers_->run(&Rasterizer::shadeRange, &vertexJob, threads * SHARES_PER_THREAD);

    const int shares = std::min(threads * SHARES_PER_THREAD, static_cast<int>(lanes_.size()));
    const int bands = bandCount();
    DrawJob job{this, target, indices, triangles, shares, bands, 0, {}};
    workers_->run(&Rasterizer::setUpShare, &job, shares);
    for (int band = 0; band < bands; ++band) {
        for (int share = 0; share < shares; ++share) {
            if (!lanes_[static_cast<size_t>(share)].bins[band].empty()) {
                job.filledBand[job.filledBands++] = band;
                break;
            }
        }
    }
    workers_->run(&Rasterizer::fillBands, &job, job.filledBands);
}

void Rasterizer::shadeRange(void* context, int index, int count)
{
    const VertexJob& job = *static_cast<const VertexJob*>(context);
    const Rasterizer& device = *job.device;
    const uint32_t first = static_cast<uint32_t>(uint64_t{job.indexCount} * static_cast<uint64_t>(index) / static_cast<uint64_t>(count));
    const uint32_t last = static_cast<uint32_t>(uint64_t{job.indexCount} * static_cast<uint64_t>(index + 1) / static_cast<uint64_t>(count));
    for (uint32_t vertex = first; vertex < last; ++vertex) {
        if (device.cacheStamp_[vertex] == device.drawNumber_) {
            device.vertexShader_->process(job.vertexBase + static_cast<ptrdiff_t>(job.stride) * vertex,
                                          device.cachedVertex(static_cast<uint16_t>(vertex)));
        }
    }
}

int Rasterizer::bandCount() const
{
    const int wanted = std::max(workers_->size() * BANDS_PER_THREAD, height() / MIN_BAND_ROWS);
    return std::max(std::min({wanted, MAX_BANDS, height()}), 1);
}

int32_t Rasterizer::bandRowBegin(int32_t height, int band, int bands)
{
    return static_cast<int32_t>(static_cast<int64_t>(height) * band / bands);
}

int Rasterizer::bandOfRow(int32_t row, int32_t height, int bands)
{
    // The last band that begins at or above the row.
    return static_cast<int>(((static_cast<int64_t>(row) + 1) * bands - 1) / height);
}

void Rasterizer::setUpShare(void* context, int index, int count)
{
    const DrawJob& job = *static_cast<const DrawJob*>(context);
    Rasterizer& device = *job.device;
    Lane& lane = device.lanes_[static_cast<size_t>(index)];
    std::copy(std::begin(device.clipPlanes_), std::end(device.clipPlanes_), std::begin(lane.planes));
    lane.used = 0;
    for (int band = 0; band < job.bands; ++band) {
        lane.bins[band].clear();
    }
    const int64_t first = static_cast<int64_t>(job.triangles) * index / count;
    const int64_t last = static_cast<int64_t>(job.triangles) * (index + 1) / count;
    const size_t size = static_cast<size_t>(device.vertexOutputSize_);
    const int32_t height = device.height();
    float clipBuffers[2][CLIP_BUFFER_FLOATS];
    for (int64_t t = first; t < last; ++t) {
        // Room for the largest polygon the clipper can return, written in place.
        if (lane.floats.size() < lane.used + CLIP_BUFFER_FLOATS) {
            lane.floats.resize(std::max(lane.floats.size() * 2, lane.used + CLIP_BUFFER_FLOATS));
        }
        float* polygon = lane.floats.data() + lane.used;
        const int vertices = device.setUpTriangle(job.indices + t * 3, lane.planes, clipBuffers, polygon);
        int32_t firstRow = 0;
        int32_t endRow = 0;
        if (vertices < 3 || !polygonRows(polygon, vertices, static_cast<int>(size), firstRow, endRow)) {
            continue;
        }
        // Rows outside the target are never drawn.
        firstRow = std::max(firstRow, 0);
        endRow = std::min(endRow, height);
        if (firstRow >= endRow) {
            continue;
        }
        const int lastBand = bandOfRow(endRow - 1, height, job.bands);
        for (int band = bandOfRow(firstRow, height, job.bands); band <= lastBand; ++band) {
            lane.bins[band].push_back({lane.used, vertices});
        }
        lane.used += static_cast<size_t>(vertices) * size;
    }
}

void Rasterizer::fillBands(void* context, int index, int)
{
    const DrawJob& job = *static_cast<const DrawJob*>(context);
    FillTarget band = job.target;
    const int32_t height = job.device->height();
    index = job.filledBand[index];
    band.rowBegin = bandRowBegin(height, index, job.bands);
    band.rowEnd = bandRowBegin(height, index + 1, job.bands);
    for (int share = 0; share < job.shares; ++share) {
        const Lane& lane = job.device->lanes_[static_cast<size_t>(share)];
        for (const PolygonRef& polygon : lane.bins[index]) {
            fillPolygon(band, lane.floats.data() + polygon.offset, polygon.vertices);
        }
    }
}

void Rasterizer::setThreadCount(int count)
{
    const int wanted = count > 0 ? count : defaultRenderThreads();
    if (!workers_ || workers_->size() != wanted) {
        workers_ = std::make_unique<WorkerPool>(wanted);
        lanes_ = std::vector<Lane>(static_cast<size_t>(wanted * SHARES_PER_THREAD));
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

void Rasterizer::shadeVertex(const uint8_t* vertexBase, int32_t stride, uint16_t index)
{
    if (cacheStamp_[index] != drawNumber_) {
        vertexShader_->process(vertexBase + static_cast<ptrdiff_t>(stride) * index, cachedVertex(index));
        cacheStamp_[index] = drawNumber_;
    }
}

int Rasterizer::setUpTriangle(const uint16_t* corner, ClipPlane (&planes)[CLIP_PLANE_COUNT],
                              float (&clipBuffers)[2][CLIP_BUFFER_FLOATS], float* projected) const
{
    const int size = vertexOutputSize_;
    const float* const corners[3] = {cachedVertex(corner[0]), cachedVertex(corner[1]), cachedVertex(corner[2])};

    // Determinant of the rows (x, y, w): negative for corners running clockwise on screen.
    const float* v0 = corners[0];
    const float* v1 = corners[1];
    const float* v2 = corners[2];
    const float det = (v1[0] * v2[1] - v1[1] * v2[0]) * v0[3] - (v0[0] * v2[1] - v0[1] * v2[0]) * v1[3] -
                      (v0[1] * v1[0] - v0[0] * v1[1]) * v2[3];
    if (!(det < 0.0f)) {
        return 0;
    }

    const ViewVolumeTest inside = fastPaths_ ? testViewVolume(corners, size) : ViewVolumeTest::NeedsClipping;
    if (inside == ViewVolumeTest::Inside) {
        // Clipping would return the corners unchanged: project them straight from the cache.
        for (int k = 0; k < 3; ++k) {
            projectVertex(corners[k], projected + k * size);
        }
        return 3;
    }

    float* triangle = clipBuffers[0];
    for (int k = 0; k < 3; ++k) {
        std::copy_n(corners[k], size, triangle + k * size);
    }
    float* polygon = triangle;
    int count = 3;
    if (inside == ViewVolumeTest::InsideWithNegativeZero) {
        replayInsideClipping(triangle, size);
    } else {
        float* buffers[2] = {clipBuffers[0], clipBuffers[1]};
        count = clipPolygon(planes, buffers, 3, size, polygon);
        if (count < 3) {
            return 0;
        }
    }
    for (int i = 0; i < count; ++i) {
        projectVertex(polygon + i * size, projected + i * size);
    }
    return count;
}

void Rasterizer::projectVertex(const float* vertex, float* projected) const
{
    // Perspective division and viewport mapping: x, y become pixels, z becomes z/w squared (so
    // that z/w comes back after the per-pixel multiplication by w), float 3 carries 1/w and the
    // varyings are divided by w for perspective-correct interpolation. The order of operations
    // is that of mapping the position in place and then multiplying every float by 1/w, z twice.
    const Vec4 mapped = transformVec4(Vec4(vertex[0], vertex[1], vertex[2], vertex[3]), viewport_);
    const float q = 1.0f / mapped.w;
    projected[0] = mapped.x * q;
    projected[1] = mapped.y * q;
    projected[2] = (mapped.z * q) * q;
    projected[3] = q;
    for (int k = 4; k < vertexOutputSize_; ++k) {
        projected[k] = vertex[k] * q;
    }
}

} // namespace swr

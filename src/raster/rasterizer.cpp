/*
 * Implements the device's frame-level work: sizing the buffers, clears that may wait, presenting,
 * binding shaders and indexed draws. A clear is recorded in waitingClear_ and written by
 * writeClear before any read of the buffers; with one thread it is written at once. Clearing and
 * presenting go through forRowPieces, which spreads rows over the worker pool only for large
 * frames. draw shades vertices through the vertex cache, then fills triangles on the calling
 * thread or hands them to the band binning, whose bands also write a waiting clear.
 */
#include "raster/rasterizer.h"

#include <algorithm>
#include <cstddef>

#include "raster/float_convert.h"
#include "raster/polygon_fill.h"
#include "raster/polygon_walk.h"
#include "raster/triangle_setup.h"
#include "surface/painter.h"

namespace swr {

Rasterizer::Rasterizer()
    : viewport_(identity())
{
    // The render state points at the device's own surfaces, so the filler reads them in place;
    // copying is deleted, so these pointers cannot be left aimed at another object's members.
    state_.colorSurface = &colorSurface_;
    state_.depthSurface = &depthSurface_;
}

Rasterizer::~Rasterizer()
{
    // Runs the span routine's destructor, which was placement-constructed in spanRoutineStorage_,
    // before that storage is destroyed.
    setPixelShader(static_cast<const PixelShader*>(nullptr));
}

void Rasterizer::init(int width, int height)
{
    state_.alphaTest = 0;
    state_.blendMode = BlendMode::Replace;
    state_.srcFactor = 31;
    state_.dstFactor = 0;
    // New buffers start zero-filled; an earlier clear does not reach them.
    waitingClear_ = FrameClear{};
    colorSurface_.create(width, height);
    depthSurface_.create(width, height);
    setViewVolumePlanes(clipPlanes_);
    // The pool is taken on the first init only, so a thread count set before init is kept.
    if (pool_ == nullptr) {
        setThreadCount(0);
    }
    viewport_ = viewportMatrix(static_cast<float>(width), static_cast<float>(height));
}

void Rasterizer::clear(uint32_t flags, const Color& color, float depth)
{
    if (flags & CLEAR_COLOR) {
        waitingClear_.color = true;
        waitingClear_.colorValue = color.pack();
    }
    if (flags & CLEAR_DEPTH) {
        waitingClear_.depth = true;
        // A depth of 1.0 scales to 65535, the largest 16-bit depth.
        waitingClear_.depthValue = truncateToLow16(depth * 65535.0f);
    }
    // One thread gains nothing by waiting.
    if (threads_ == 1) {
        writeClear();
    }
}

void Rasterizer::writeClear() const
{
    if (!waitingClear_.pending()) {
        return;
    }
    const FrameClear clear = waitingClear_;
    // Reset before the rows are written, so the same clear is never written a second time.
    waitingClear_ = FrameClear{};
    forRowPieces([this, &clear](int first, int last) { clear.writeRows(colorSurface_, depthSurface_, first, last); });
}

void Rasterizer::present(Painter& painter, int x, int y) const
{
    writeClear();
    // The keyed copy in pieces of source rows, each placed where the whole copy would put it.
    forRowPieces([this, &painter, x, y](int first, int last) {
        painter.blitRect(colorSurface_, Rect(0, first, colorSurface_.width(), last - first), x, y + first, false,
                         false);
    });
}

namespace {

// One row of presentOver's single pass: the keyed copy over a background.
void copyRowOver(Pixel16* target, const Pixel16* source, int width, Pixel16 key, Pixel16 background)
{
    for (int x = 0; x < width; ++x) {
        target[x] = source[x] == key ? background : source[x];
    }
}

} // namespace

void Rasterizer::presentOver(Painter& painter, Pixel16 background) const
{
    writeClear();
    Surface& target = *painter.surface;
    const int width = colorSurface_.width();
    const int height = colorSurface_.height();
    // The single pass needs both pixel arrays, equal sizes, a plain copy and an unclipped painter.
    // Otherwise the fill followed by the keyed present gives the same pixels.
    const bool coversExactly = target.pixels() != nullptr && colorSurface_.pixels() != nullptr &&
                               target.width() == width && target.height() == height &&
                               painter.pixelOp == pixelCopy && painter.clip() == painter.fullRect();
    if (!coversExactly) {
        painter.fillRaw(background);
        present(painter, 0, 0);
        return;
    }
    const Pixel16 key = painter.colorKey.pack();
    forRowPieces([this, &target, width, key, background](int first, int last) {
        for (int y = first; y < last; ++y) {
            copyRowOver(target.rowAddress(y), colorSurface_.rowAddress(y), width, key, background);
        }
    });
}

void Rasterizer::pieceRows(int index, int count, int& first, int& last) const
{
    const int64_t height = colorSurface_.height();
    // The 64-bit product cannot overflow. For example, height 100 in 3 pieces gives the rows
    // [0,33), [33,66) and [66,100): pieces meet exactly and cover every row.
    first = static_cast<int>(height * index / count);
    last = static_cast<int>(height * (index + 1) / count);
}

bool Rasterizer::shareWholeFrameWork() const
{
    // A 512x256 frame (131072 pixels) reaches the threshold and is shared. A 320x240 frame (76800)
    // runs in one call.
    return pool_ != nullptr && threads_ > 1 &&
           static_cast<int64_t>(colorSurface_.width()) * colorSurface_.height() >= MIN_PIXELS_TO_SHARE;
}

bool Rasterizer::setVertexShader(const VertexShader* shader)
{
    const int32_t size = shader != nullptr ? shader->outputSize() : 0;
    // A null shader counts as size 0 and is refused like any out-of-range size.
    if (size < MIN_VERTEX_OUTPUT_SIZE || size > MAX_VERTEX_OUTPUT_SIZE) {
        vertexShader_ = nullptr;
        state_.vertexSize = 0;
        return false;
    }
    vertexShader_ = shader;
    state_.vertexSize = size;
    return true;
}

void Rasterizer::setPixelShader(const PixelShader* shader)
{
    if (state_.spanRoutine != nullptr) {
        // The routine lives in spanRoutineStorage_, not on the heap, so only its destructor is
        // called.
        state_.spanRoutine->~SpanRoutine();
        state_.spanRoutine = nullptr;
    }
    state_.pixelShader = shader;
}

void Rasterizer::setThreadCount(int count)
{
    // A count of 0 or less uses the default. Every result is kept within 1..256.
    threads_ = std::clamp(count > 0 ? count : defaultRenderThreads(), 1, 256);
    pool_ = &WorkerPool::shared(threads_);
    binning_.setThreadCount(threads_);
}

void Rasterizer::draw(const void* vertices, int32_t stride, const uint16_t* indices, int32_t indexCount)
{
    // Any missing shader, buffer, input array or pool makes the draw do nothing.
    if (vertexShader_ == nullptr || state_.pixelShader == nullptr || colorSurface_.pixels() == nullptr ||
        depthSurface_.pixels() == nullptr || vertices == nullptr || indices == nullptr || pool_ == nullptr) {
        return;
    }
    vertexCache_.beginDraw();
    const auto* vertexBase = static_cast<const uint8_t*>(vertices);
    // An indexCount of 7 draws 2 triangles and ignores the extra index. A negative count draws
    // none.
    const int32_t triangles = std::max(indexCount / 3, 0);
    const TriangleSetup setup{viewport_, state_.vertexSize, state_.fastPaths};

    if (threads_ == 1 || triangles < MIN_TRIANGLES_TO_SHARE) {
        // No bands write the clear on this path, so it must be written before the fill.
        writeClear();
        drawOnThisThread(vertexBase, stride, indices, triangles, setup);
        return;
    }

    // The vertex stage runs first, once per vertex, in parallel ranges of the index space; then
    // the triangles are set up, binned into bands of rows and filled band by band.
    const uint32_t indexEnd = vertexCache_.markUsed(indices, static_cast<size_t>(triangles) * 3);
    const VertexShader* shader = vertexShader_;
    pool_->run(
        threads_ * BandBinning::SHARES_PER_THREAD,
        [this, shader, vertexBase, stride, indexEnd](int index, int count) {
            // Each piece shades its own slice of indexEnd. For example, 1000 indices in 8 pieces
            // give 125 each. The 64-bit products keep indexEnd * index from overflowing.
            const auto first = static_cast<uint32_t>(uint64_t{indexEnd} * static_cast<uint64_t>(index) /
                                                     static_cast<uint64_t>(count));
            const auto last = static_cast<uint32_t>(uint64_t{indexEnd} * static_cast<uint64_t>(index + 1) /
                                                    static_cast<uint64_t>(count));
            vertexCache_.shadeMarked(*shader, vertexBase, stride, first, last, viewport_);
        },
        threads_);
    // A waiting clear is written by the bands, each just before it is drawn into.
    binning_.draw(*pool_, threads_,
                  BinnedDraw{state_, setup, vertexCache_, clipPlanes_, indices, triangles, colorSurface_.height(),
                             waitingClear_});
    // The bands have written the clear, so it no longer waits.
    waitingClear_ = FrameClear{};
}

void Rasterizer::drawOnThisThread(const uint8_t* vertexBase, int32_t stride, const uint16_t* indices,
                                  int32_t triangles, const TriangleSetup& setup)
{
    // The vertex stage first, in batches, as a shared draw runs it.
    const uint32_t indexEnd = vertexCache_.markUsed(indices, static_cast<size_t>(triangles) * 3);
    vertexCache_.shadeMarked(*vertexShader_, vertexBase, stride, 0, indexEnd, viewport_);

    const RowRange rows{0, colorSurface_.height()};
    float clipBuffers[2][CLIP_BUFFER_FLOATS];
    float polygon[CLIP_BUFFER_FLOATS];
    for (int32_t t = 0; t < triangles; ++t) {
        const uint16_t* corner = indices + static_cast<ptrdiff_t>(t) * 3;
        // The result is the vertex count of the projected, clipped polygon. Below 3 leaves nothing
        // to fill.
        const int count = setUpTriangle(setup, vertexCache_.corners(corner), clipPlanes_, clipBuffers, polygon);
        if (count >= 3) {
            fillPolygon(state_, rows, polygon, count);
        }
    }
}

} // namespace swr

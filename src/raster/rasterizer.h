#pragma once
// The rendering device: a colour and a depth surface of one size, the viewport transform, the
// render states, the six clip planes of the view volume and the current shaders.
//
// A triangle's road, one file pair per stage: draw (this file) runs the vertex shader through the
// vertex cache (vertex_cache.h); triangle set-up (triangle_setup.h) rejects back faces, clips
// (clipper.h) and projects; a draw shared by threads is binned into bands of rows (binning.h);
// the polygon walk (polygon_walk.h) walks each polygon's rows; span shading (span_shading.h)
// steps along each row, tests depth and runs the pixel shader, or the shader's own span routine
// (span_routine.h); the pixel write (pixel_write.h) blends and stores. A clear (frame_clear.h)
// may wait for the next shared draw, whose bands write it just before drawing into their rows.
#include <cstddef>
#include <cstdint>
#include <new>

#include "math/mat4.h"
#include "raster/binning.h"
#include "raster/clipper.h"
#include "raster/frame_clear.h"
#include "raster/render_state.h"
#include "raster/shader.h"
#include "raster/span_routine.h"
#include "raster/vertex_cache.h"
#include "raster/worker_pool.h"
#include "surface/pixel.h"
#include "surface/surface.h"

namespace swr {

class Painter;

constexpr uint32_t CLEAR_COLOR = 1;
constexpr uint32_t CLEAR_DEPTH = 2;

class Rasterizer {
public:
    Rasterizer();
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Sizes both buffers (zero-filled), resets the render states, the clip planes and the viewport.
    void init(int width, int height);
    // flags: CLEAR_COLOR and/or CLEAR_DEPTH. depth in [0, 1], stored as depth * 65535.
    // With several threads the values are written by the next shared draw, band by band just
    // before the band is drawn into, or else when the buffers are next reached through this
    // class (the surface and render-state accessors, present, presentOver, a draw on one thread):
    // keep no reference to a buffer across a clear.
    void clear(uint32_t flags, const Color& color, float depth);
    // Copies the colour buffer through the painter (its clip rectangle and colour key apply).
    void present(Painter& painter, int x, int y) const;
    // The painter's whole surface filled with background, then the colour buffer presented at
    // (0, 0): where the buffer covers the surface exactly, in one pass that writes background
    // in place of the key.
    void presentOver(Painter& painter, Pixel16 background) const;

    // Accepts shaders whose output size is MIN_VERTEX_OUTPUT_SIZE..MAX_VERTEX_OUTPUT_SIZE; any
    // other shader is refused (false) and draw then draws nothing until a valid one is set.
    bool setVertexShader(const VertexShader* shader);
    // Binds a pixel shader, called through the interface for every pixel.
    void setPixelShader(const PixelShader* shader);
    // Binds a pixel shader that offers a span routine (span_routine.h): the routine is compiled
    // here for the shader's type and fills the polygons whose state it accepts.
    template <HasSpanRoutine Shader>
    void setPixelShader(const Shader* shader)
    {
        setPixelShader(static_cast<const PixelShader*>(shader));
        if (shader != nullptr) {
            static_assert(sizeof(CompiledSpans<Shader>) <= sizeof(spanRoutineStorage_));
            static_assert(WIDE_SPANS_STORAGE <= sizeof(spanRoutineStorage_));
            state_.spanRoutine = nullptr;
            if constexpr (HasWideSpanRoutine<Shader>) {
                if (wideSpanLanes()) {
                    state_.spanRoutine = Shader::constructWideSpans(*shader, spanRoutineStorage_);
                }
            }
            if (state_.spanRoutine == nullptr) {
                state_.spanRoutine = ::new (spanRoutineStorage_) CompiledSpans<Shader>(*shader);
            }
        }
    }

    // Draws indexCount / 3 triangles of an indexed list; stride is the vertex record size in bytes.
    void draw(const void* vertices, int32_t stride, const uint16_t* indices, int32_t indexCount);

    void setAlphaTest(bool enabled) { state_.alphaTest = enabled ? 1 : 0; }
    void setBlendMode(BlendMode mode) { state_.blendMode = mode; }
    void setSrcFactor(uint8_t factor) { state_.srcFactor = factor; }
    void setDstFactor(uint8_t factor) { state_.dstFactor = factor; }
    // Fast paths (on by default): triangles wholly inside the view volume skip the clipper, and
    // shaders with a span routine run it instead of a call per pixel. They give the same pixels
    // as the general path; switching them off is for comparing the two.
    void setFastPaths(bool enabled) { state_.fastPaths = enabled; }
    // Threads that fill a draw's rows (count <= 0: the number of cores), taken from the process's
    // worker pool. One thread fills each triangle as soon as it is set up; more fill bands of
    // rows, every band drawing all triangles in submission order, so the frame is the same.
    void setThreadCount(int count);
    // Told about every band of rows a shared draw fills, and by which thread (band_observer.h);
    // nullptr (the default) for nobody. Draws one thread fills alone have no bands.
    void setBandObserver(BandObserver* observer) { binning_.setObserver(observer); }
    int threadCount() const { return threads_; }
    bool alphaTest() const { return state_.alphaTest != 0; }
    BlendMode blendMode() const { return state_.blendMode; }
    uint8_t srcFactor() const { return state_.srcFactor; }
    uint8_t dstFactor() const { return state_.dstFactor; }

    int32_t vertexOutputSize() const { return state_.vertexSize; }
    const Mat4& viewport() const { return viewport_; }
    // The state the pixels of a draw are written with (for calling the filler directly).
    const RenderState& renderState() const
    {
        writeClear();
        return state_;
    }
    const Surface& colorSurface() const
    {
        writeClear();
        return colorSurface_;
    }
    const Surface& depthSurface() const
    {
        writeClear();
        return depthSurface_;
    }
    Surface& colorSurface()
    {
        writeClear();
        return colorSurface_;
    }
    Surface& depthSurface()
    {
        writeClear();
        return depthSurface_;
    }
    int width() const { return colorSurface_.width(); }
    int height() const { return colorSurface_.height(); }

private:
    // Draws on the calling thread, each triangle filled as soon as it is set up.
    void drawOnThisThread(const uint8_t* vertexBase, int32_t stride, const uint16_t* indices, int32_t triangles,
                          const TriangleSetup& setup);
    // Clearing and presenting large frames are shared out by rows too.
    bool shareWholeFrameWork() const;
    // Writes a clear still waiting for a shared draw (see clear). The buffers' pixels change,
    // not what they show to a caller, so readers that are const may call it.
    void writeClear() const;
    // The rows first <= y < last of piece `index` of `count` pieces of the frame.
    void pieceRows(int index, int count, int& first, int& last) const;
    // work(first, last) over all rows of the frame: in one call, or shared out by pieces of rows
    // where shareWholeFrameWork says so (work must then touch only its rows).
    template <typename Work>
    void forRowPieces(const Work& work) const
    {
        if (!shareWholeFrameWork()) {
            work(0, colorSurface_.height());
            return;
        }
        pool_->run(
            threads_ * BandBinning::BANDS_PER_THREAD,
            [this, &work](int index, int count) {
                int first = 0;
                int last = 0;
                pieceRows(index, count, first, last);
                if (first < last) {
                    work(first, last);
                }
            },
            threads_);
    }

    // Declared colour first so that destruction releases the depth buffer first.
    Surface colorSurface_;
    Surface depthSurface_;
    Mat4 viewport_;
    RenderState state_;
    const VertexShader* vertexShader_ = nullptr;
    ClipPlane clipPlanes_[CLIP_PLANE_COUNT];
    // The bound shader's span routine lives here (no allocation when shaders are bound per frame).
    alignas(std::max_align_t) std::byte spanRoutineStorage_[4 * sizeof(void*)];

    static constexpr int64_t MIN_PIXELS_TO_SHARE = 128 * 1024;
    // Draws with fewer triangles are not worth sharing out.
    static constexpr int32_t MIN_TRIANGLES_TO_SHARE = 64;
    int threads_ = 1;
    WorkerPool* pool_ = nullptr; // the process's pool, taken when threads are first set
    BandBinning binning_;
    VertexCache vertexCache_;
    // A clear waiting to be written by the next shared draw (or by writeClear).
    mutable FrameClear waitingClear_;
};

} // namespace swr

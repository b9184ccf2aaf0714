#pragma once
// The rendering device: a colour and a depth surface of one size, the viewport transform, the
// render states, the six clip planes of the view volume and the current shaders.
//
// A triangle's road: draw (this file) runs the vertex shader and the back-face test, the clipper
// (clipper.h) cuts it against the view volume, and the polygon filler (polygon_fill.h) walks its
// rows and spans, tests depth, shades and writes the pixels.
#include <cstdint>
#include <memory>
#include <vector>

#include "math/mat4.h"
#include "raster/clipper.h"
#include "raster/polygon_fill.h"
#include "raster/shader.h"
#include "raster/worker_pool.h"
#include "surface/pixel.h"
#include "surface/surface.h"

namespace swr {

class Painter;

constexpr uint32_t CLEAR_COLOR = 1;
constexpr uint32_t CLEAR_DEPTH = 2;

enum BlendMode : int32_t {
    BLEND_REPLACE = 0,
    BLEND_WEIGHTED = 1,
    BLEND_ADDITIVE = 2,
};

class Rasterizer {
public:
    Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Sizes both buffers (zero-filled), resets the render states, the clip planes and the viewport.
    void init(int width, int height);
    // flags: CLEAR_COLOR and/or CLEAR_DEPTH. depth in [0, 1], stored as depth * 65535.
    void clear(uint32_t flags, const Color& color, float depth);
    // Copies the colour buffer through the painter (its clip rectangle and colour key apply).
    void present(Painter& painter, int x, int y) const;

    // Accepts shaders whose output size is MIN_VERTEX_OUTPUT_SIZE..MAX_VERTEX_OUTPUT_SIZE; any
    // other shader is refused (false) and draw then draws nothing until a valid one is set.
    bool setVertexShader(const VertexShader* shader);
    void setPixelShader(const PixelShader* shader);

    // Draws indexCount / 3 triangles of an indexed list; stride is the vertex record size in bytes.
    void draw(const void* vertices, int32_t stride, const uint16_t* indices, int32_t indexCount);

    void setAlphaTest(bool enabled) { alphaTest_ = enabled ? 1 : 0; }
    void setBlendMode(int32_t mode) { blendMode_ = mode; }
    void setSrcFactor(uint8_t factor) { srcFactor_ = factor; }
    void setDstFactor(uint8_t factor) { dstFactor_ = factor; }
    // Fast paths (on by default): triangles wholly inside the view volume skip the clipper, and
    // known shaders run compiled into the span loop. They give the same pixels as the general
    // path; switching them off is for comparing the two.
    void setFastPaths(bool enabled) { fastPaths_ = enabled; }
    // Threads that fill a draw's rows (count <= 0: the default, see defaultRenderThreads). One
    // thread fills each triangle as soon as it is set up; more fill bands of rows, every band
    // drawing all triangles in submission order, so the frame is the same.
    void setThreadCount(int count);
    int threadCount() const;
    bool alphaTest() const { return alphaTest_ != 0; }
    int32_t blendMode() const { return blendMode_; }
    uint8_t srcFactor() const { return srcFactor_; }
    uint8_t dstFactor() const { return dstFactor_; }

    int32_t vertexOutputSize() const { return vertexOutputSize_; }
    const Mat4& viewport() const { return viewport_; }
    const Surface& colorSurface() const { return colorSurface_; }
    const Surface& depthSurface() const { return depthSurface_; }
    Surface& colorSurface() { return colorSurface_; }
    Surface& depthSurface() { return depthSurface_; }
    int width() const { return colorSurface_.width(); }
    int height() const { return colorSurface_.height(); }

private:
    // Runs the vertex shader for an index unless this draw has already done so.
    void shadeVertex(const uint8_t* vertexBase, int32_t stride, uint16_t index);
    float* cachedVertex(uint16_t index) const
    {
        return vertexCache_[index].floats;
    }
    // Takes one triangle of shaded vertices through the back-face test, clipping against planes
    // and projection. Returns the number of polygon vertices to fill (0 when nothing is left),
    // written to projected, which holds CLIP_BUFFER_FLOATS floats.
    int setUpTriangle(const uint16_t* corner, ClipPlane (&planes)[CLIP_PLANE_COUNT],
                      float (&clipBuffers)[2][CLIP_BUFFER_FLOATS], float* projected) const;
    void projectVertex(const float* vertex, float* projected) const;

    // A draw shared by the threads: the triangles are set up in consecutive shares, each into its
    // own lane; then the rows are filled in bands, each band drawing every lane's polygons in
    // order. Both steps are cut finer than the thread count, so that the work spreads
    // evenly even when a core is busy with something else.
    static constexpr int MAX_BANDS = 64;
    // The jobs live on the calling thread's stack while the pool's threads read them: each takes
    // whole cache lines, so that the caller's own stack writes never share a line with them.
    struct alignas(64) DrawJob {
        Rasterizer* device;
        FillTarget target;
        const uint16_t* indices;
        int32_t triangles;
        int shares;
        int bands;
        // The bands that hold polygons, found after set-up; only these are filled.
        int filledBands = 0;
        int filledBand[MAX_BANDS];
    };
    struct PolygonRef {
        size_t offset; // of its first float in the lane
        int vertices;
    };
    // Lanes are written by different threads at once: each starts on a cache line of its own.
    struct alignas(64) Lane {
        ClipPlane planes[CLIP_PLANE_COUNT];
        std::vector<float> floats; // the first used floats hold the polygons
        size_t used = 0;
        // bins[b]: the polygons with rows in band b, in submission order.
        std::vector<PolygonRef> bins[MAX_BANDS];
    };
    // The number of bands a draw's rows are divided into.
    int bandCount() const;
    // The first row of band `band` of `bands` dividing `height` rows.
    static int32_t bandRowBegin(int32_t height, int band, int bands);
    // The band of a row 0 <= row < height.
    static int bandOfRow(int32_t row, int32_t height, int bands);

    // Clearing and presenting large frames are shared out by rows too.
    bool shareWholeFrameWork() const;
    struct alignas(64) ClearJob {
        Rasterizer* device;
        uint32_t flags;
        Pixel16 colorValue;
        Pixel16 depthValue;
    };
    struct alignas(64) PresentJob {
        const Rasterizer* device;
        Painter* painter;
        int x;
        int y;
    };
    static void clearRows(void* context, int index, int count);
    static void presentRows(void* context, int index, int count);
    // The vertex stage of a shared draw: every vertex stamped with this draw's number, below
    // indexCount, is shaded by the range that holds it.
    struct alignas(64) VertexJob {
        const Rasterizer* device;
        const uint8_t* vertexBase;
        int32_t stride;
        uint32_t indexCount;
    };
    static void shadeRange(void* context, int index, int count);
    static void setUpShare(void* context, int index, int count);
    static void fillBands(void* context, int index, int count);
    FillTarget fillTarget();

    // Declared colour first so that destruction releases the depth buffer first.
    Surface colorSurface_;
    Surface depthSurface_;
    Mat4 viewport_;
    uint8_t alphaTest_ = 0;
    uint8_t srcFactor_ = 31;
    uint8_t dstFactor_ = 0;
    int32_t blendMode_ = BLEND_REPLACE;
    int32_t vertexOutputSize_ = 0;
    const VertexShader* vertexShader_ = nullptr;
    const PixelShader* pixelShader_ = nullptr;
    ClipPlane clipPlanes_[CLIP_PLANE_COUNT];
    bool fastPaths_ = true;

    // Rows are dealt out in bands of consecutive rows, at least BANDS_PER_THREAD per thread so
    // that a thread that finishes early takes another, and in large frames as many as bands of
    // MIN_BAND_ROWS rows make, up to MAX_BANDS.
    static constexpr int SHARES_PER_THREAD = 4;
    static constexpr int BANDS_PER_THREAD = 4;
    static constexpr int32_t MIN_BAND_ROWS = 32;
    static constexpr int64_t MIN_PIXELS_TO_SHARE = 128 * 1024;
    // Draws with fewer triangles are not worth sharing out.
    static constexpr int32_t MIN_TRIANGLES_TO_SHARE = 64;
    std::unique_ptr<WorkerPool> workers_;
    std::vector<Lane> lanes_;

    // Post-transform cache: a vertex shader is a pure function of its input record, so each index
    // is shaded once per draw. Entry i holds index i's output; cacheStamp_[i] tells which draw
    // wrote it, so nothing needs clearing between draws.
    static constexpr size_t CACHE_ENTRIES = 65536;
    // One cache line per entry: threads shading neighbouring ranges never share a line.
    struct alignas(64) CachedVertex {
        float floats[MAX_VERTEX_OUTPUT_SIZE];
    };
    std::unique_ptr<CachedVertex[]> vertexCache_;
    std::unique_ptr<uint32_t[]> cacheStamp_;
    uint32_t drawNumber_ = 0;
};

} // namespace swr

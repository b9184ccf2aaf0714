#pragma once
// Binning into bands: a draw shared by several threads. The triangles are set up in consecutive
// shares, each share writing its polygons into a store of its own and listing them under every
// band of rows they touch; then the bands are filled, each band drawing every share's polygons in
// submission order, so every pixel sees the triangles in the order one thread would draw them.
// Both steps are cut finer than the thread count, so that the work spreads evenly even when a
// core is busy with something else.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/band_observer.h"
#include "raster/clipper.h"
#include "raster/frame_clear.h"
#include "raster/render_state.h"
#include "raster/triangle_setup.h"
#include "raster/vertex_cache.h"
#include "raster/worker_pool.h"

namespace swr {

// What a shared draw reads; all of it stays unchanged while the draw runs (the references are to
// the device's own members and the caller's indices).
struct BinnedDraw {
    const RenderState& state;
    TriangleSetup setup;
    const VertexCache& cache;
    const ClipPlane (&planes)[CLIP_PLANE_COUNT];
    const uint16_t* indices;
    int32_t triangles;
    int32_t height;
    // A clear to write over each band's rows before they are drawn into (every band of the
    // frame, those without polygons too).
    FrameClear clear;
};

class BandBinning {
public:
    // Work is dealt out in at least this many pieces per thread, so that a thread that finishes
    // early takes another.
    static constexpr int SHARES_PER_THREAD = 4;
    static constexpr int BANDS_PER_THREAD = 4;
    // In large frames as many bands as bands of MIN_BAND_ROWS rows make, up to MAX_BANDS.
    static constexpr int32_t MIN_BAND_ROWS = 32;
    static constexpr int MAX_BANDS = 64; // a band number fits a byte

    // Prepares the shares for this many threads.
    void setThreadCount(int threads);

    // Told about every band filled from now on (nullptr: nobody is).
    void setObserver(BandObserver* observer) { observer_ = observer; }

    // Sets up, bins and fills the draw's triangles on `threads` threads of the pool.
    void draw(WorkerPool& pool, int threads, const BinnedDraw& draw);

    // The number of bands a frame of `height` rows is divided into.
    static int bandCount(int threads, int32_t height);
    // The first row of band `band` of `bands` dividing `height` rows.
    static int32_t bandRowBegin(int32_t height, int band, int bands);
    // The band of a row 0 <= row < height.
    static int bandOfRow(int32_t row, int32_t height, int bands);

private:
    struct PolygonRef {
        size_t offset; // of its first float in the share's store
        int vertices;
    };
    // Shares are written by different threads at once: each starts on a cache line of its own.
    struct alignas(64) Share {
        ClipPlane planes[CLIP_PLANE_COUNT];
        std::vector<float> floats; // the first used floats hold the polygons
        size_t used = 0;
        // bins[b]: the polygons with rows in band b, in submission order.
        std::vector<PolygonRef> bins[MAX_BANDS];
    };

    // Sets up triangles first <= t < last into the share; bandOf[row] is the band of each row.
    static void setUpShare(Share& share, const BinnedDraw& draw, const uint8_t* bandOf, int bands, int64_t first,
                           int64_t last);
    // Makes bandOf_ hold the band of each of height rows divided into bands.
    void tabulateBands(int32_t height, int bands);
    // Clears the rows of one band if the draw carries a clear, then, if it has polygons, fills
    // them from every share in turn.
    void fillBand(const BinnedDraw& draw, int band, int bands, int shares, bool hasPolygons) const;

    std::vector<Share> shares_;
    // The band of each row for the last height and band count (a look-up per polygon rather
    // than two divisions).
    std::vector<uint8_t> bandOf_;
    int32_t tabulatedHeight_ = 0;
    int tabulatedBands_ = 0;
    BandObserver* observer_ = nullptr;
};

} // namespace swr

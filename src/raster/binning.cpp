/*
 * Sets up, bins and fills one draw's triangles on worker threads, in two passes of the pool.
 * First, each share sets up a consecutive slice of triangles: it clips them with its own copy of
 * the planes, stores the polygons in its float store and lists their offsets under every band
 * their rows touch, using bandOf_. Then each band that has polygons, or a pending clear, clears
 * its rows and draws the polygons of every share in share order. Because bands never overlap, the
 * fill threads write disjoint rows.
 */
#include "raster/binning.h"

#include <algorithm>

#include "raster/polygon_fill.h"
#include "raster/polygon_walk.h"

namespace swr {

void BandBinning::setThreadCount(int threads)
{
    // Assigning a new vector drops the old stores; they are replaced only when the share count
    // changes.
    const size_t wanted = static_cast<size_t>(threads) * SHARES_PER_THREAD;
    if (shares_.size() != wanted) {
        shares_ = std::vector<Share>(wanted);
    }
}

int BandBinning::bandCount(int threads, int32_t height)
{
    // Example: 4 threads and 480 rows give max(16, 15) = 16 bands. The result is capped at 64, so
    // a band number fits in bandOf_'s bytes, and capped at height, so no band is empty.
    const int wanted = std::max(threads * BANDS_PER_THREAD, height / MIN_BAND_ROWS);
    return std::max(std::min({wanted, MAX_BANDS, height}), 1);
}

int32_t BandBinning::bandRowBegin(int32_t height, int band, int bands)
{
    // Uses 64-bit arithmetic so that height * band cannot overflow. With 480 rows in 16 bands,
    // band 1 begins at row 30.
    return static_cast<int32_t>(static_cast<int64_t>(height) * band / bands);
}

int BandBinning::bandOfRow(int32_t row, int32_t height, int bands)
{
    // The last band that begins at or above the row.
    return static_cast<int>(((static_cast<int64_t>(row) + 1) * bands - 1) / height);
}

void BandBinning::draw(WorkerPool& pool, int threads, const BinnedDraw& draw)
{
    // Read by every thread while the caller's stack changes below it: lines of its own.
    struct alignas(64) Job {
        BinnedDraw draw;
        int shares;
        int bands;
        // The bands that hold polygons, found after set-up; only these are filled.
        int filledBands = 0;
        int filledBand[MAX_BANDS];
        size_t polygonsIn[MAX_BANDS] = {};
    };
    // Capped at shares_.size(), so a thread count above the one given to setThreadCount uses no
    // more shares than exist.
    Job job{draw, std::min(threads * SHARES_PER_THREAD, static_cast<int>(shares_.size())),
            bandCount(threads, draw.height), 0, {}};
    const Job* shared = &job;
    // Must run before the first pass, because setUpShare reads bandOf_.
    tabulateBands(draw.height, job.bands);
    pool.run(
        job.shares,
        [this, shared](int index, int count) {
            // Gives each share a contiguous slice: 10 triangles in 4 shares split at 0, 2, 5, 7
            // and 10.
            const int64_t first = static_cast<int64_t>(shared->draw.triangles) * index / count;
            const int64_t last = static_cast<int64_t>(shared->draw.triangles) * (index + 1) / count;
            setUpShare(shares_[static_cast<size_t>(index)], shared->draw, bandOf_.data(), shared->bands, first, last);
        },
        threads);

    // The bands with polygons, those with the most first: a thread that takes a light band last
    // finishes soon after the others, where a heavy band taken last would keep them waiting.
    for (int band = 0; band < job.bands; ++band) {
        for (int share = 0; share < job.shares; ++share) {
            job.polygonsIn[band] += shares_[static_cast<size_t>(share)].bins[band].size();
        }
        if (job.polygonsIn[band] > 0 || draw.clear.pending()) {
            job.filledBand[job.filledBands++] = band;
        }
    }
    // Stable, so bands with equal counts stay in top-to-bottom order.
    std::stable_sort(job.filledBand, job.filledBand + job.filledBands,
                     [&job](int a, int b) { return job.polygonsIn[a] > job.polygonsIn[b]; });
    pool.run(
        job.filledBands,
        [this, shared](int index, int) {
            const int band = shared->filledBand[index];
            fillBand(shared->draw, band, shared->bands, shared->shares, shared->polygonsIn[band] > 0);
        },
        threads);
}

void BandBinning::tabulateBands(int32_t height, int bands)
{
    // The table depends only on these two values, so consecutive frames of the same size reuse it.
    if (height == tabulatedHeight_ && bands == tabulatedBands_) {
        return;
    }
    bandOf_.resize(static_cast<size_t>(std::max(height, 0)));
    for (int32_t row = 0; row < height; ++row) {
        bandOf_[static_cast<size_t>(row)] = static_cast<uint8_t>(bandOfRow(row, height, bands));
    }
    tabulatedHeight_ = height;
    tabulatedBands_ = bands;
}

void BandBinning::setUpShare(Share& share, const BinnedDraw& draw, const uint8_t* bandOf, int bands, int64_t first,
                             int64_t last)
{
    // Clipping writes per-vertex state into its planes, so each share clips with copies of its own
    // rather than the draw's shared planes.
    std::copy(std::begin(draw.planes), std::end(draw.planes), std::begin(share.planes));
    share.used = 0;
    for (int band = 0; band < bands; ++band) {
        share.bins[band].clear();
    }
    const size_t size = static_cast<size_t>(draw.setup.vertexSize);
    float clipBuffers[2][CLIP_BUFFER_FLOATS];
    for (int64_t t = first; t < last; ++t) {
        // Room for the largest polygon the clipper can return, written in place.
        if (share.floats.size() < share.used + CLIP_BUFFER_FLOATS) {
            // Grows the store before the pointer below is taken; the bins hold offsets, not
            // pointers, so a later reallocation leaves them valid.
            share.floats.resize(std::max(share.floats.size() * 2, share.used + CLIP_BUFFER_FLOATS));
        }
        float* polygon = share.floats.data() + share.used;
        const uint16_t* corner = draw.indices + t * 3;
        const int vertices = setUpTriangle(draw.setup, draw.cache.corners(corner), share.planes, clipBuffers, polygon);
        int32_t firstRow = 0;
        int32_t endRow = 0;
        if (vertices < 3 || !polygonRows(polygon, vertices, static_cast<int>(size), firstRow, endRow)) {
            continue;
        }
        // Rows outside the target are never drawn.
        firstRow = std::max(firstRow, 0);
        endRow = std::min(endRow, draw.height);
        if (firstRow >= endRow) {
            continue;
        }
        // A polygon is listed under every band between its first and last row, including bands it
        // only crosses.
        const int lastBand = bandOf[endRow - 1];
        for (int band = bandOf[firstRow]; band <= lastBand; ++band) {
            share.bins[band].push_back({share.used, vertices});
        }
        // Space is reserved only for kept polygons, so a rejected triangle's floats are
        // overwritten by the next triangle.
        share.used += static_cast<size_t>(vertices) * size;
    }
}

void BandBinning::fillBand(const BinnedDraw& draw, int band, int bands, int shares, bool hasPolygons) const
{
    const RowRange rows{bandRowBegin(draw.height, band, bands), bandRowBegin(draw.height, band + 1, bands)};
    // The clear comes before the observer looks: it belongs to the frame, not to this draw.
    draw.clear.writeRows(*draw.state.colorSurface, *draw.state.depthSurface, rows.begin, rows.end);
    // A band kept only for its clear returns here, before the observer is told about it.
    if (!hasPolygons) {
        return;
    }
    const BandFill fill{band, bands, rows.begin, rows.end};
    if (observer_ != nullptr) {
        observer_->bandStarting(fill);
    }
    // Walking the shares in index order replays the triangles in submission order.
    for (int share = 0; share < shares; ++share) {
        const Share& source = shares_[static_cast<size_t>(share)];
        for (const PolygonRef& polygon : source.bins[band]) {
            fillPolygon(draw.state, rows, source.floats.data() + polygon.offset, polygon.vertices);
        }
    }
    if (observer_ != nullptr) {
        observer_->bandFilled(fill);
    }
}

} // namespace swr

/*
 * Shades each vertex that a draw's index lists use exactly once, and keeps its output, its
 * view-volume result and, when it lies inside, its projection under that index. beginDraw starts a
 * new draw number, markUsed stamps the listed indices with it, and shadeMarked shades only the
 * stamped indices of a range. Stamps spare the 65536 entries a clear on every draw.
 */
#include "raster/vertex_cache.h"

#include <algorithm>
#include <cstring>

#include "raster/vertex_projection.h"

namespace swr {

VertexCache::VertexCache()
    : entries_(std::make_unique_for_overwrite<Entry[]>(ENTRIES)),
      viewVolume_(std::make_unique_for_overwrite<ViewVolumeTest[]>(ENTRIES)),
      stamp_(std::make_unique<uint32_t[]>(ENTRIES))
{
}

void VertexCache::beginDraw()
{
    // Stamps start at zero and a draw number is never zero. On wrap, old stamps could match new
    // numbers, so all are cleared and counting restarts at 1.
    if (++drawNumber_ == 0) {
        std::fill_n(stamp_.get(), ENTRIES, 0u);
        drawNumber_ = 1;
    }
}

uint32_t VertexCache::markUsed(const uint16_t* indices, size_t count)
{
    uint32_t highest = 0;
    for (size_t i = 0; i < count; ++i) {
        stamp_[indices[i]] = drawNumber_;
        highest = std::max<uint32_t>(highest, indices[i]);
    }
    // For example, indices {3, 7, 2} give 8, the end bound for shadeMarked. An empty list gives 0.
    return count > 0 ? highest + 1 : 0;
}

void VertexCache::shadeMarked(const VertexShader& shader, const uint8_t* vertexBase, int32_t stride, uint32_t first,
                              uint32_t last, const Mat4& viewport)
{
    const void* records[VertexShader::MAX_BATCH];
    float* outs[VertexShader::MAX_BATCH];
    uint32_t indices[VertexShader::MAX_BATCH];
    const int32_t size = shader.outputSize();
    int count = 0;
    const auto shadeBatch = [&] {
        shader.processBatch(records, outs, count);
        for (int i = 0; i < count; ++i) {
            const ViewVolumeTest test = testPaddedVertexViewVolume(outs[i]);
            viewVolume_[indices[i]] = test;
            if (test == ViewVolumeTest::Inside) {
                projectFiniteVertex(viewport, size, outs[i], entries_[indices[i]].projected);
            }
        }
        count = 0;
    };
    for (uint32_t index = first; index < last; ++index) {
        // Unstamped indices belong to an earlier draw or none, so their entries are left as they
        // are.
        if (stamp_[index] != drawNumber_) {
            continue;
        }
        records[count] = vertexBase + static_cast<ptrdiff_t>(stride) * index;
        outs[count] = entries_[index].floats;
        // The test and the projection read the entry's floats whole: the padding past the
        // shader's output is zero (a fixed-size fill, then the shader writes its floats).
        std::memset(outs[count], 0, sizeof(Entry::floats));
        indices[count] = index;
        // A full batch is shaded at once, which resets count. Any partial remainder is shaded
        // after the loop.
        if (++count == VertexShader::MAX_BATCH) {
            shadeBatch();
        }
    }
    if (count > 0) {
        shadeBatch();
    }
}

} // namespace swr

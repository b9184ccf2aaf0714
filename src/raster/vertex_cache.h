#pragma once
// The post-transform vertex cache: a vertex shader is a pure function of its input record, so
// each index a draw uses is shaded once and its output reused by every triangle sharing it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "math/mat4.h"
#include "raster/clipper.h"
#include "raster/shader.h"
#include "raster/triangle_setup.h"

namespace swr {

class VertexCache {
public:
    VertexCache();

    // Starts a draw: every entry counts as not yet shaded.
    void beginDraw();

    // Marks every index of the list as used by this draw and returns one more than the highest.
    uint32_t markUsed(const uint16_t* indices, size_t count);
    // Shades the marked vertices first <= index < last (ranges may run on different threads), in
    // batches through the shader's processBatch, tests each against the view volume and projects
    // those inside through viewport.
    void shadeMarked(const VertexShader& shader, const uint8_t* vertexBase, int32_t stride, uint32_t first,
                     uint32_t last, const Mat4& viewport);

    // The triangle of these three shaded indices, for set-up.
    TriangleCorners corners(const uint16_t* index) const
    {
        TriangleCorners corners;
        for (int k = 0; k < 3; ++k) {
            const Entry& entry = entries_[index[k]];
            corners.shaded[k] = entry.floats;
            corners.viewVolume[k] = viewVolume_[index[k]];
            corners.projected[k] = entry.projected;
        }
        return corners;
    }

private:
    static constexpr size_t ENTRIES = 65536;
    // Whole cache lines per entry: threads shading neighbouring ranges never share a line. The
    // projection (projectFiniteVertex) is written only for vertices inside the view volume, the
    // only ones whose triangles read it.
    struct alignas(64) Entry {
        float floats[MAX_VERTEX_OUTPUT_SIZE];
        float projected[MAX_VERTEX_OUTPUT_SIZE];
    };
    std::unique_ptr<Entry[]> entries_;
    std::unique_ptr<ViewVolumeTest[]> viewVolume_;
    // stamp_[i] tells which draw wrote entry i, so nothing needs clearing between draws.
    std::unique_ptr<uint32_t[]> stamp_;
    uint32_t drawNumber_ = 0;
};

} // namespace swr

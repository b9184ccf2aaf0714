#pragma once
// The post-transform vertex cache: a vertex shader is a pure function of its input record, so
// each index a draw uses is shaded once and its output reused by every triangle sharing it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "raster/clipper.h"
#include "raster/shader.h"

namespace swr {

class VertexCache {
public:
    VertexCache();

    // Starts a draw: every entry counts as not yet shaded.
    void beginDraw();

    // Shades the vertex of this index unless this draw already has.
    void shade(const VertexShader& shader, const uint8_t* vertexBase, int32_t stride, uint16_t index)
    {
        if (stamp_[index] != drawNumber_) {
            shader.process(vertexBase + static_cast<ptrdiff_t>(stride) * index, entries_[index].floats);
            viewVolume_[index] = testVertexViewVolume(entries_[index].floats, shader.outputSize());
            stamp_[index] = drawNumber_;
        }
    }

    // For a draw shaded in parallel: marks every index of the list as used by this draw and
    // returns one more than the highest.
    uint32_t markUsed(const uint16_t* indices, size_t count);
    // Shades the marked vertices first <= index < last (ranges may run on different threads), in
    // batches through the shader's processBatch.
    void shadeMarked(const VertexShader& shader, const uint8_t* vertexBase, int32_t stride, uint32_t first,
                     uint32_t last);

    const float* vertex(uint16_t index) const { return entries_[index].floats; }
    // The shaded vertex's place against the view volume (testVertexViewVolume).
    ViewVolumeTest viewVolume(uint16_t index) const { return viewVolume_[index]; }

private:
    static constexpr size_t ENTRIES = 65536;
    // One cache line per entry: threads shading neighbouring ranges never share a line.
    struct alignas(64) Entry {
        float floats[MAX_VERTEX_OUTPUT_SIZE];
    };
    std::unique_ptr<Entry[]> entries_;
    std::unique_ptr<ViewVolumeTest[]> viewVolume_;
    // stamp_[i] tells which draw wrote entry i, so nothing needs clearing between draws.
    std::unique_ptr<uint32_t[]> stamp_;
    uint32_t drawNumber_ = 0;
};

} // namespace swr

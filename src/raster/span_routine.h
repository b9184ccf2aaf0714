#pragma once
// Span routines: a pixel shader's own compiled loop over a polygon's spans, chosen once when the
// shader is bound instead of a call through the interface per pixel.
//
// A pixel shader offers one by providing, beside shade,
//   static constexpr int32_t SPAN_VERTEX_SIZE      the vertex size its varyings come in;
//   template <typename Lane>
//   LaneInt<Lane> shadeLanes(const Lane* in, int wanted) const
// which shades one pixel per lane (in[k]: varying k of each lane's pixel, as shade receives it)
// and returns each lane's colour packed as a colour pixel with the alpha flag in bit 15, the
// same bits as shade's colour packed. wanted has a bit for each lane whose pixel is drawn; the
// others may hold anything. Binding such a shader with Rasterizer::setPixelShader instantiates
// CompiledSpans for it; the filler then knows it only as a SpanRoutine.
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "raster/polygon_walk.h"
#include "raster/render_state.h"
#include "raster/shader.h"
#include "raster/span_shading.h"

namespace swr {

class SpanRoutine {
public:
    explicit SpanRoutine(int32_t vertexSize) : vertexSize_(vertexSize) {}
    virtual ~SpanRoutine() = default;
    SpanRoutine(const SpanRoutine&) = delete;
    SpanRoutine& operator=(const SpanRoutine&) = delete;

    // True when the routine draws this state's pixels (exactly as the general path would).
    bool accepts(const RenderState& state) const
    {
        return state.fastPaths && state.blendMode == BlendMode::Replace && state.vertexSize == vertexSize_;
    }

    virtual void fillPolygon(const RenderState& state, RowRange rows, const float* vertices, int count) const = 0;

private:
    int32_t vertexSize_;
};

template <typename Shader>
concept HasSpanRoutine = std::derived_from<Shader, PixelShader> && requires(const Shader& shader, const SpanLane* in) {
    { Shader::SPAN_VERTEX_SIZE } -> std::convertible_to<int32_t>;
    { shader.shadeLanes(in, 0) } -> std::same_as<LaneInt<SpanLane>>;
};

// A shader may also offer an eight-lane routine compiled for AVX2 in a unit of its own (see
// wide_spans.h):
//   static SpanRoutine* constructWideSpans(const Shader& shader, void* storage)
// which builds the routine in storage (WIDE_SPANS_STORAGE bytes) and returns it, or returns
// nullptr where the build has no such unit. Binding chooses it when wideSpanLanes() allows.
constexpr std::size_t WIDE_SPANS_STORAGE = 4 * sizeof(void*);
template <typename Shader>
concept HasWideSpanRoutine = requires(const Shader& shader, void* storage) {
    { Shader::constructWideSpans(shader, storage) } -> std::same_as<SpanRoutine*>;
};

// True when span routines may run eight lanes: the processor has AVX2 (asked once) and
// limitSpanLanes has not narrowed them.
bool wideSpanLanes();
// Caps the lanes of span routines bound from now on: 4 keeps the four-lane routines on a
// processor with AVX2 (for comparing the widths), 8 or more lifts the cap.
void limitSpanLanes(int lanes);

template <HasSpanRoutine Shader, typename Lane = SpanLane>
class CompiledSpans : public SpanRoutine {
public:
    static_assert(Shader::SPAN_VERTEX_SIZE >= MIN_VERTEX_OUTPUT_SIZE &&
                  Shader::SPAN_VERTEX_SIZE <= MAX_VERTEX_OUTPUT_SIZE);

    explicit CompiledSpans(const Shader& shader) : SpanRoutine(Shader::SPAN_VERTEX_SIZE), shader_(shader) {}

    void fillPolygon(const RenderState& state, RowRange rows, const float* vertices, int count) const override
    {
        walkPolygon<Shader::SPAN_VERTEX_SIZE>(state, rows, vertices, count, SpanBatch<Shader, Lane>{state, shader_});
    }

private:
    const Shader& shader_;
};

} // namespace swr

#pragma once
// The eight-lane span routine, for units compiled for AVX2 (and without FMA: the lanes must
// round each operation as the one-pixel code does). Include it only from such a unit, one per
// shader, that defines the shader's constructWideSpans (span_routine.h) as
//   SpanRoutine* MyShader::constructWideSpans(const MyShader& shader, void* storage)
//   {
//       return constructWideSpansFor(shader, storage);
//   }
//
// A unit compiled for AVX2 must not leave behind out-of-line copies of inline functions that
// other units share (locateSpan, lerpFixed<15>, specularLevel, ...): the linker keeps one copy
// of each, and if it kept the AVX2 one, processors without AVX2 would fault in the four-lane
// path. So the routine's polygon fill is flattened (everything it calls is inlined into it) and
// everything else here has internal linkage; tests run the four-lane path on an emulated
// processor without AVX2 to catch a stray copy.
#include <new>

#include "raster/span_routine.h"

#if !SWR_LANES_AVX2
#error "wide_spans.h is for units compiled with -mavx2 (and SWR_SIMD on)"
#endif
#if defined(__FMA__)
#error "units with wide spans must be compiled without FMA"
#endif

namespace swr {
namespace {

template <typename Shader>
class WideSpans final : public CompiledSpans<Shader, F32x8> {
public:
    using CompiledSpans<Shader, F32x8>::CompiledSpans;

    [[gnu::flatten]] void fillPolygon(const RenderState& state, RowRange rows, const float* vertices,
                                      int count) const override
    {
        CompiledSpans<Shader, F32x8>::fillPolygon(state, rows, vertices, count);
    }
};

template <typename Shader>
SpanRoutine* constructWideSpansFor(const Shader& shader, void* storage)
{
    static_assert(sizeof(WideSpans<Shader>) <= WIDE_SPANS_STORAGE);
    return ::new (storage) WideSpans<Shader>(shader);
}

} // namespace
} // namespace swr

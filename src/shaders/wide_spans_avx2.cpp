// The shaders' eight-lane span routines. The build compiles this unit alone for AVX2 (without
// FMA) on x86 with SWR_SIMD on; elsewhere it offers none and the four-lane routines run.
#include "shaders/phong_shaders.h"
#include "shaders/unlit_texture_shader.h"

#if SWR_LANES_AVX2
#include "raster/wide_spans.h"
#endif

namespace swr {

SpanRoutine* PhongPixelShader::constructWideSpans([[maybe_unused]] const PhongPixelShader& shader,
                                                  [[maybe_unused]] void* storage)
{
#if SWR_LANES_AVX2
    return constructWideSpansFor(shader, storage);
#else
    return nullptr;
#endif
}

SpanRoutine* UnlitTexturePixelShader::constructWideSpans([[maybe_unused]] const UnlitTexturePixelShader& shader,
                                                         [[maybe_unused]] void* storage)
{
#if SWR_LANES_AVX2
    return constructWideSpansFor(shader, storage);
#else
    return nullptr;
#endif
}

} // namespace swr

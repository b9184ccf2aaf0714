#include "raster/phong_span.h"

#include <algorithm>
#include <utility>

#include "raster/phong_shaders.h"
#include "surface/surface.h"
#include "surface/texture_sampling.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace swr {

PhongSpanBatch::PhongSpanBatch(const RenderState& target)
    : target_(target),
      shader_(static_cast<const PhongPixelShader&>(*target.pixelShader)),
      textured_(shader_.texture != nullptr && shader_.texture->pixels() != nullptr)
{
}

#if defined(__SSE2__)

namespace {

// Like "if (value < 0) value = 0" in every lane: NaN stays NaN.
inline __m128 clampBelowAtZero(__m128 value)
{
    return _mm_andnot_ps(_mm_cmplt_ps(value, _mm_setzero_ps()), value);
}

// ((a.x * b.x + a.y * b.y) + a.z * b.z) in every lane.
inline __m128 dot3(__m128 ax, __m128 ay, __m128 az, __m128 bx, __m128 by, __m128 bz)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, bx), _mm_mul_ps(ay, by)), _mm_mul_ps(az, bz));
}

// Each lane divided by the root of its ((x*x + y*y) + z*z), as normalize does.
inline void normalize3(__m128& x, __m128& y, __m128& z)
{
    const __m128 length = _mm_sqrt_ps(dot3(x, y, z, x, y, z));
    x = _mm_div_ps(x, length);
    y = _mm_div_ps(y, length);
    z = _mm_div_ps(z, length);
}

// Widening a 5-bit channel c to c * 255 / 31 (truncated) as one multiplication: the high half of
// (c << 4) * WIDEN_FACTOR. Checked here for all 32 values.
constexpr uint32_t WIDEN_FACTOR = 33694;
constexpr bool widensLikeUnpack()
{
    for (uint32_t c = 0; c < 32; ++c) {
        if ((((c << 4) * WIDEN_FACTOR) >> 16) != c * 255 / 31) {
            return false;
        }
    }
    return true;
}
static_assert(widensLikeUnpack());

// The 5-bit channel at shift of four packed pixels (one per 32-bit lane), widened to 0..255.
inline __m128i widenChannel(__m128i texels, int shift)
{
    const __m128i channel = _mm_and_si128(_mm_srli_epi32(texels, shift), _mm_set1_epi32(31));
    return _mm_mulhi_epu16(_mm_slli_epi32(channel, 4), _mm_set1_epi32(WIDEN_FACTOR));
}

// truncateToLow8(channel * diffuse) in every lane: the truncating conversion gives INT32_MIN for
// NaN and out-of-range products, whose low byte is 0, as truncateToInt32's is.
inline __m128i diffuseChannel(__m128i channel, __m128 diffuse)
{
    const __m128i truncated = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(channel), diffuse));
    return _mm_and_si128(truncated, _mm_set1_epi32(0xFF));
}

// min(channel + white, 255) >> 3 in every lane (both terms are 0..255).
inline __m128i litChannel5(__m128i channel, __m128i white)
{
    return _mm_srli_epi32(_mm_min_epi16(_mm_add_epi32(channel, white), _mm_set1_epi32(255)), 3);
}

// Four 32-bit lanes holding 16-bit values, narrowed to the low four 16-bit lanes.
inline __m128i narrowTo16(__m128i values)
{
    const __m128i signExtended = _mm_srai_epi32(_mm_slli_epi32(values, 16), 16);
    return _mm_packs_epi32(signExtended, signExtended);
}

// The texels at (u, v) of four pixels, one per 32-bit lane, as sampleNearest reads them.
inline __m128i fetchTexels(const Surface& texture, __m128 u, __m128 v)
{
    alignas(16) int32_t columns[4];
    alignas(16) int32_t rows[4];
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(u, zero), _mm_cmple_ps(u, one)),
                                     _mm_and_ps(_mm_cmpge_ps(v, zero), _mm_cmple_ps(v, one)));
    const __m128 lastColumn = _mm_set1_ps(static_cast<float>(texture.width() - 1));
    const __m128 lastRow = _mm_set1_ps(static_cast<float>(texture.height() - 1));
    if (_mm_movemask_ps(inside) == 0xF) {
        // Coordinates already in [0, 1] come through the wrap unchanged.
        _mm_store_si128(reinterpret_cast<__m128i*>(columns), _mm_cvttps_epi32(_mm_mul_ps(u, lastColumn)));
        _mm_store_si128(reinterpret_cast<__m128i*>(rows), _mm_cvttps_epi32(_mm_mul_ps(v, lastRow)));
    } else {
        alignas(16) float us[4];
        alignas(16) float vs[4];
        _mm_store_ps(us, u);
        _mm_store_ps(vs, v);
        for (int j = 0; j < 4; ++j) {
            us[j] = wrapTextureCoordinate(us[j]);
            vs[j] = wrapTextureCoordinate(vs[j]);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(columns), _mm_cvttps_epi32(_mm_mul_ps(_mm_load_ps(us), lastColumn)));
        _mm_store_si128(reinterpret_cast<__m128i*>(rows), _mm_cvttps_epi32(_mm_mul_ps(_mm_load_ps(vs), lastRow)));
    }
    return _mm_setr_epi32(*texture.pixelAddress(columns[0], rows[0]), *texture.pixelAddress(columns[1], rows[1]),
                          *texture.pixelAddress(columns[2], rows[2]), *texture.pixelAddress(columns[3], rows[3]));
}

// The white level of each lane's highlight; lanes below the shader's no-highlight bound are 0
// without a lookup, and so is every lane outside wanted.
inline __m128i whiteLevels(const PhongPixelShader& shader, __m128 highlight, int wanted)
{
    const int lookUp = wanted & ~_mm_movemask_ps(_mm_cmplt_ps(highlight, _mm_set1_ps(shader.noHighlightBelow())));
    if (lookUp == 0) {
        return _mm_setzero_si128();
    }
    alignas(16) float highlights[4];
    alignas(16) int32_t whites[4] = {0, 0, 0, 0};
    _mm_store_ps(highlights, highlight);
    for (int j = 0; j < 4; ++j) {
        if ((lookUp >> j) & 1) {
            whites[j] = shader.specularWhite(highlights[j]);
        }
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(whites));
}

// The lit colours of four pixels packed as colour-buffer pixels with the texture's alpha flag in
// bit 15, as litColor(u, v, diffuse, highlight).pack() gives them.
[[gnu::always_inline]] inline __m128i litColors(const PhongPixelShader& shader, __m128 u, __m128 v, __m128 diffuse, __m128 highlight,
                         int wanted)
{
    const __m128i texels = fetchTexels(*shader.texture, u, v);
    const __m128i white = whiteLevels(shader, highlight, wanted);
    const __m128i red = litChannel5(diffuseChannel(widenChannel(texels, 10), diffuse), white);
    const __m128i green = litChannel5(diffuseChannel(widenChannel(texels, 5), diffuse), white);
    const __m128i blue = litChannel5(diffuseChannel(widenChannel(texels, 0), diffuse), white);
    const __m128i alpha = _mm_and_si128(texels, _mm_set1_epi32(0x8000));
    return _mm_or_si128(_mm_or_si128(blue, _mm_slli_epi32(green, 5)),
                        _mm_or_si128(_mm_slli_epi32(red, 10), alpha));
}

// The same colours pixel by pixel, for a shader without a texture to read.
inline __m128i litColorsOneByOne(const PhongPixelShader& shader, __m128 u, __m128 v, __m128 diffuse, __m128 highlight)
{
    alignas(16) float us[4], vs[4], diffuses[4], highlights[4];
    _mm_store_ps(us, u);
    _mm_store_ps(vs, v);
    _mm_store_ps(diffuses, diffuse);
    _mm_store_ps(highlights, highlight);
    alignas(16) int32_t packed[4];
    for (int j = 0; j < 4; ++j) {
        packed[j] = shader.litColor(us[j], vs[j], diffuses[j], highlights[j]).pack();
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(packed));
}

// Writes lane j of the low four 16-bit lanes of colors16 and depths16, for every bit j set in
// written, to the colour and depth pixels place(j) returns.
template <typename Place>
inline void writeLanes(int written, __m128i colors16, __m128i depths16, Place place)
{
    alignas(16) uint16_t colorLanes[8];
    alignas(16) uint16_t depthLanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(colorLanes), colors16);
    _mm_store_si128(reinterpret_cast<__m128i*>(depthLanes), depths16);
    for (int j = 0; j < 4; ++j) {
        if ((written >> j) & 1) {
            const auto [color, depth] = place(j);
            *color = colorLanes[j];
            *depth = depthLanes[j];
        }
    }
}

// Where a block's pixels go: four neighbours on a row.
struct RowOfFour {
    Pixel16* color;
    Pixel16* depth;

    __m128i storedDepths() const { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(depth)); }
    void write(int written, __m128i colors16, __m128i depths16) const
    {
        if (written == 0xF) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(color), colors16);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(depth), depths16);
            return;
        }
        writeLanes(written, colors16, depths16, [this](int j) { return std::pair{color + j, depth + j}; });
    }
};

// Where a block's pixels go: up to four pixels anywhere; only lanes below count are ever written.
struct ScatteredPixels {
    Pixel16* const* color;
    Pixel16* const* depth;
    int count;

    __m128i storedDepths() const
    {
        alignas(16) uint16_t stored[8] = {};
        for (int j = 0; j < count; ++j) {
            stored[j] = *depth[j];
        }
        return _mm_load_si128(reinterpret_cast<const __m128i*>(stored));
    }
    void write(int written, __m128i colors16, __m128i depths16) const
    {
        writeLanes(written, colors16, depths16, [this](int j) { return std::pair{color[j], depth[j]}; });
    }
};

// Depth test, shading and writing of four pixels whose interpolated floats are given pixel by
// pixel: lanesOf[block][j] holds the block's four floats of pixel j (floats 0-3, 4-7, 8-11 and
// 11-14). Only the first laneCount pixels are drawn.
//
// The floats are turned so that each vector holds one float of the four pixels; from there every
// lane performs the single-precision operations of PhongPixelShader::shade in their order (IEEE
// products, sums, roots and quotients are the same lane by lane; the truncating conversion gives
// INT32_MIN out of range, as truncateToInt32 does), the colour arithmetic is done in integer
// lanes, and only the texel reads and specular levels near the highlight are taken pixel by pixel.
template <typename Pixels>
inline void shadeFour(const RenderState& target, const PhongPixelShader& shader, bool textured,
                      const __m128 (&lanesOf)[4][4], int laneCount, const Pixels& pixels)
{
    // byFloat[k]: float k of the four pixels (the last block starts at float 11).
    __m128 byFloat[15];
    for (int block = 0; block < 4; ++block) {
        __m128 a = lanesOf[block][0], b = lanesOf[block][1], c = lanesOf[block][2], d = lanesOf[block][3];
        _MM_TRANSPOSE4_PS(a, b, c, d);
        const int first = block < 3 ? 4 * block : 11;
        byFloat[first] = a;
        byFloat[first + 1] = b;
        byFloat[first + 2] = c;
        byFloat[first + 3] = d;
    }

    const __m128 w = _mm_div_ps(_mm_set1_ps(1.0f), byFloat[3]);
    const __m128 z = _mm_mul_ps(byFloat[2], w);
    // The depth's low 16 bits in the low four 16-bit lanes; a pixel is drawn where the stored
    // depth is not below it (an unsigned comparison, done signed on flipped values).
    const __m128i depth = narrowTo16(_mm_cvttps_epi32(_mm_mul_ps(_mm_set1_ps(65535.0f), z)));
    const __m128i signFlip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    const __m128i hidden =
        _mm_cmpgt_epi16(_mm_xor_si128(depth, signFlip), _mm_xor_si128(pixels.storedDepths(), signFlip));
    // One bit per pixel from the 16-bit lane mask.
    const int hiddenBits = _mm_movemask_epi8(hidden);
    int visible = 0;
    for (int j = 0; j < 4; ++j) {
        visible |= ((hiddenBits >> (2 * j)) & 1) == 0 ? 1 << j : 0;
    }
    visible &= (1 << laneCount) - 1;
    if (visible == 0) {
        return;
    }

    __m128 eyeX = _mm_mul_ps(w, byFloat[4]), eyeY = _mm_mul_ps(w, byFloat[5]), eyeZ = _mm_mul_ps(w, byFloat[6]);
    __m128 lightX = _mm_mul_ps(w, byFloat[7]), lightY = _mm_mul_ps(w, byFloat[8]), lightZ = _mm_mul_ps(w, byFloat[9]);
    __m128 normalX = _mm_mul_ps(w, byFloat[10]), normalY = _mm_mul_ps(w, byFloat[11]),
           normalZ = _mm_mul_ps(w, byFloat[12]);
    const __m128 u = _mm_mul_ps(w, byFloat[13]);
    const __m128 v = _mm_mul_ps(w, byFloat[14]);
    normalize3(eyeX, eyeY, eyeZ);
    normalize3(lightX, lightY, lightZ);
    normalize3(normalX, normalY, normalZ);

    const __m128 diffuse = clampBelowAtZero(dot3(lightX, lightY, lightZ, normalX, normalY, normalZ));
    // reflect(N, L) = 2 * dot(N, L) * N - L
    const __m128 twiceCosine = _mm_mul_ps(_mm_set1_ps(2.0f), dot3(normalX, normalY, normalZ, lightX, lightY, lightZ));
    const __m128 reflectedX = _mm_sub_ps(_mm_mul_ps(twiceCosine, normalX), lightX);
    const __m128 reflectedY = _mm_sub_ps(_mm_mul_ps(twiceCosine, normalY), lightY);
    const __m128 reflectedZ = _mm_sub_ps(_mm_mul_ps(twiceCosine, normalZ), lightZ);
    const __m128 highlight = clampBelowAtZero(dot3(eyeX, eyeY, eyeZ, reflectedX, reflectedY, reflectedZ));

    const __m128i colors = textured ? litColors(shader, u, v, diffuse, highlight, visible)
                                    : litColorsOneByOne(shader, u, v, diffuse, highlight);
    int written = visible;
    if (target.alphaTest) {
        written &= _mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(colors, 16)));
    }
    if (written != 0) {
        pixels.write(written, _mm_and_si128(narrowTo16(colors), _mm_set1_epi16(0x7FFF)), depth);
    }
}

} // namespace

// The span's floats are stepped one pixel after another, as in the one-pixel loop; each run of
// four pixels is shaded at once, and the last one to three pixels wait in the queue for the next
// span's.
void PhongSpanBatch::drawSpan(int y, int32_t x, int32_t end, const float* left, const float* right, float inverse,
                              int32_t skipped)
{
    // The running pixel's floats as four vectors: floats 0-3, 4-7, 8-11 and 11-14 (0 and 1 are
    // not used), each with its step (right - left) * inverse.
    __m128 pixel[4];
    __m128 stepVector[4];
    const __m128 inverseVector = _mm_set1_ps(inverse);
    for (int block = 0; block < 4; ++block) {
        const int first = block < 3 ? 4 * block : 11;
        pixel[block] = _mm_loadu_ps(left + first);
        stepVector[block] = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(right + first), pixel[block]), inverseVector);
    }
    if (skipped > 0) {
        const __m128 count = _mm_set1_ps(static_cast<float>(skipped));
        for (int block = 0; block < 4; ++block) {
            pixel[block] = _mm_add_ps(pixel[block], _mm_mul_ps(stepVector[block], count));
        }
    }

    Pixel16* colorPixel = target_.colorSurface->pixelAddress(x, y);
    Pixel16* depthPixel = target_.depthSurface->pixelAddress(x, y);
    for (; end - x >= 4; x += 4, colorPixel += 4, depthPixel += 4) {
        __m128 lanesOf[4][4];
        for (int j = 0; j < 4; ++j) {
            for (int block = 0; block < 4; ++block) {
                lanesOf[block][j] = pixel[block];
                pixel[block] = _mm_add_ps(pixel[block], stepVector[block]);
            }
        }
        shadeFour(target_, shader_, textured_, lanesOf, 4, RowOfFour{colorPixel, depthPixel});
    }
    for (; x < end; ++x, ++colorPixel, ++depthPixel) {
        for (int block = 0; block < 4; ++block) {
            _mm_store_ps(queued_[block][queuedCount_], pixel[block]);
            pixel[block] = _mm_add_ps(pixel[block], stepVector[block]);
        }
        queuedColor_[queuedCount_] = colorPixel;
        queuedDepth_[queuedCount_] = depthPixel;
        if (++queuedCount_ == 4) {
            finish();
        }
    }
}

void PhongSpanBatch::finish()
{
    if (queuedCount_ == 0) {
        return;
    }
    // Lanes without a pixel repeat the first pixel: ordinary numbers, which keep the unused
    // lanes' arithmetic as fast as the others'.
    __m128 lanesOf[4][4];
    for (int block = 0; block < 4; ++block) {
        for (int j = 0; j < 4; ++j) {
            lanesOf[block][j] = _mm_load_ps(queued_[block][j < queuedCount_ ? j : 0]);
        }
    }
    shadeFour(target_, shader_, textured_, lanesOf, queuedCount_,
              ScatteredPixels{queuedColor_, queuedDepth_, queuedCount_});
    queuedCount_ = 0;
}

#else

void PhongSpanBatch::drawSpan(int, int32_t, int32_t, const float*, const float*, float, int32_t)
{
}

void PhongSpanBatch::finish()
{
}

#endif

} // namespace swr

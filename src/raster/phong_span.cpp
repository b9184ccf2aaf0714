#include "raster/phong_span.h"

#include <algorithm>

#include "raster/float_convert.h"
#include "raster/phong_shaders.h"
#include "surface/surface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace swr {

#if defined(__SSE2__)

namespace {

constexpr int SIZE = PhongVertexShader::OUTPUT_SIZE;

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

} // namespace

bool hasFourPixelPhongSpan()
{
    return true;
}

// The interpolated floats of four consecutive pixels are stepped one pixel after another, as in
// the one-pixel loop, then turned so that each vector holds one float of the four pixels. From
// there every lane performs the single-precision operations of PhongPixelShader::shade in their
// order (IEEE products, sums, roots and quotients are the same lane by lane; the truncating
// conversion gives INT32_MIN out of range, as truncateToInt32 does), and the texture fetch, the
// specular level and the colour are finished pixel by pixel.
void drawPhongSpanFourAtATime(const FillTarget& target, int y, int32_t xa, int32_t xb, float* current,
                              const float* step)
{
    const auto& shader = static_cast<const PhongPixelShader&>(*target.pixelShader);
    // Floats 0..15 of the running pixel as four vectors (0, 1 and 15 are unused).
    __m128 pixel[4];
    __m128 stepVector[4];
    for (int block = 0; block < 4; ++block) {
        pixel[block] = _mm_loadu_ps(current + 4 * block);
        stepVector[block] = _mm_loadu_ps(step + 4 * block);
    }

    Pixel16* colorPixel = target.colorSurface->pixelAddress(xa, y);
    Pixel16* depthPixel = target.depthSurface->pixelAddress(xa, y);
    for (int32_t x = xa; x < xb; x += 4, colorPixel += 4, depthPixel += 4) {
        const int lanes = std::min<int32_t>(4, xb - x);
        // lanesOf[block][j]: floats 4*block .. 4*block+3 of pixel x + j.
        __m128 lanesOf[4][4];
        for (int j = 0; j < 4; ++j) {
            for (int block = 0; block < 4; ++block) {
                lanesOf[block][j] = pixel[block];
                pixel[block] = _mm_add_ps(pixel[block], stepVector[block]);
            }
        }
        // byFloat[k]: float k of the four pixels.
        __m128 byFloat[16];
        for (int block = 0; block < 4; ++block) {
            __m128 a = lanesOf[block][0], b = lanesOf[block][1], c = lanesOf[block][2], d = lanesOf[block][3];
            _MM_TRANSPOSE4_PS(a, b, c, d);
            byFloat[4 * block] = a;
            byFloat[4 * block + 1] = b;
            byFloat[4 * block + 2] = c;
            byFloat[4 * block + 3] = d;
        }

        const __m128 w = _mm_div_ps(_mm_set1_ps(1.0f), byFloat[3]);
        const __m128 z = _mm_mul_ps(byFloat[2], w);
        alignas(16) int32_t truncated[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(truncated), _mm_cvttps_epi32(_mm_mul_ps(_mm_set1_ps(65535.0f), z)));
        uint16_t depth[4];
        bool visible[4] = {false, false, false, false};
        bool anyVisible = false;
        for (int j = 0; j < lanes; ++j) {
            depth[j] = static_cast<uint16_t>(static_cast<uint32_t>(truncated[j]));
            visible[j] = depthPixel[j] >= depth[j];
            anyVisible |= visible[j];
        }
        if (!anyVisible) {
            continue;
        }

        __m128 eyeX = _mm_mul_ps(w, byFloat[4]), eyeY = _mm_mul_ps(w, byFloat[5]), eyeZ = _mm_mul_ps(w, byFloat[6]);
        __m128 lightX = _mm_mul_ps(w, byFloat[7]), lightY = _mm_mul_ps(w, byFloat[8]),
               lightZ = _mm_mul_ps(w, byFloat[9]);
        __m128 normalX = _mm_mul_ps(w, byFloat[10]), normalY = _mm_mul_ps(w, byFloat[11]),
               normalZ = _mm_mul_ps(w, byFloat[12]);
        const __m128 u = _mm_mul_ps(w, byFloat[13]);
        const __m128 v = _mm_mul_ps(w, byFloat[14]);
        normalize3(eyeX, eyeY, eyeZ);
        normalize3(lightX, lightY, lightZ);
        normalize3(normalX, normalY, normalZ);

        const __m128 diffuse = clampBelowAtZero(dot3(lightX, lightY, lightZ, normalX, normalY, normalZ));
        // reflect(N, L) = 2 * dot(N, L) * N - L
        const __m128 twiceCosine =
            _mm_mul_ps(_mm_set1_ps(2.0f), dot3(normalX, normalY, normalZ, lightX, lightY, lightZ));
        const __m128 reflectedX = _mm_sub_ps(_mm_mul_ps(twiceCosine, normalX), lightX);
        const __m128 reflectedY = _mm_sub_ps(_mm_mul_ps(twiceCosine, normalY), lightY);
        const __m128 reflectedZ = _mm_sub_ps(_mm_mul_ps(twiceCosine, normalZ), lightZ);
        const __m128 highlight = clampBelowAtZero(dot3(eyeX, eyeY, eyeZ, reflectedX, reflectedY, reflectedZ));

        alignas(16) float us[4], vs[4], diffuses[4], highlights[4];
        _mm_store_ps(us, u);
        _mm_store_ps(vs, v);
        _mm_store_ps(diffuses, diffuse);
        _mm_store_ps(highlights, highlight);
        for (int j = 0; j < lanes; ++j) {
            if (!visible[j]) {
                continue;
            }
            const Pixel16 packed = shader.litColor(us[j], vs[j], diffuses[j], highlights[j]).pack();
            if (target.alphaTest && (packed & 0x8000) == 0) {
                continue;
            }
            colorPixel[j] = static_cast<Pixel16>(packed & 0x7FFF);
            depthPixel[j] = depth[j];
        }
    }
}

#else

bool hasFourPixelPhongSpan()
{
    return false;
}

void drawPhongSpanFourAtATime(const FillTarget&, int, int32_t, int32_t, float*, const float*)
{
}

#endif

} // namespace swr

#include "imaging/resamplekernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define XQ_X86 1
#endif

namespace xq::detail {

uint8_t toByte(float value)
{
#ifdef XQ_X86
    // cvtss2si rounds by the current mode: nearest, halves to even.
    const int rounded = _mm_cvtss_si32(_mm_set_ss(value));
#else
    const float r = std::nearbyint(value);
    const int rounded = r > -1.0f && r < 256.0f ? int(r) : (r >= 256.0f ? 255 : 0);
#endif
    return uint8_t(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

float cubicKernel(float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    if (t <= 1.0f)
        return 1.0f - 2.0f * t2 + t3;
    return 4.0f - 8.0f * t + 5.0f * t2 - t3;
}

// Runs of eight values are read from a window of eight floats that starts
// at the first channel of the run's first pixel (e % 3 is a value's channel),
// and picked out of it with an in-register permutation instead of a gather.
static int windowStart(const int *at, int e)
{
    return at[e] - e % 3;
}

// Whether every run fits its window. A pixel's channels lie at rising
// offsets and pixels never step back, so the largest offset of a run is
// among its last three values. Enlarged rows fit (source columns advance no
// faster than destination columns) unless the scale is close to 1.
bool windowsFit(const int *at, int n)
{
    for (int e = 0; e + 8 <= n; e += 8)
        if (std::max({at[e + 5], at[e + 6], at[e + 7]}) - windowStart(at, e) > 7)
            return false;
    return true;
}

namespace {

// ---- Scalar: the formulas as written -------------------------------------

void toFloatScalar(const uint8_t *in, float *out, int n)
{
    for (int e = 0; e < n; ++e)
        out[e] = float(in[e]);
}

void bilinearRowScalar(const float *row, const int *at, const float *wa, const float *wb, float *h,
                       int n)
{
    for (int e = 0; e < n; ++e)
        h[e] = row[at[e]] * wa[e] + row[at[e] + 3] * wb[e];
}

void bilinearBlendScalar(const float *h1, const float *h0, float fy, float gy, uint8_t *out, int n)
{
    for (int e = 0; e < n; ++e)
        out[e] = toByte(h1[e] * fy + h0[e] * gy);
}

void cubicColumnsScalar(const uint8_t *const rows[4], const float w[4], float *c, int n)
{
    for (int e = 0; e < n; ++e)
        c[e] = w[0] * float(rows[0][e]) + w[1] * float(rows[1][e]) + w[2] * float(rows[2][e])
               + w[3] * float(rows[3][e]);
}

void cubicRowScalar(const float *c, const int *at, const float *const w[4], uint8_t *out, int n)
{
    for (int e = 0; e < n; ++e) {
        const float *p = c + at[e];
        out[e] = toByte(w[0][e] * p[0] + w[1][e] * p[3] + w[2][e] * p[6] + w[3][e] * p[9]);
    }
}

constexpr Kernels scalarKernels = {toFloatScalar, bilinearRowScalar, bilinearBlendScalar,
                                   cubicColumnsScalar, cubicRowScalar, nullptr};

#ifdef XQ_X86

// ---- SSE2: the row-parallel loops, four lanes ----------------------------
// Each lane performs the scalar operations in the scalar order; cvtps2dq
// rounds like cvtss2si and the saturating packs clamp into 0 ... 255.

__attribute__((target("sse2"))) void toFloatSse2(const uint8_t *in, float *out, int n)
{
    const __m128i zero = _mm_setzero_si128();
    int e = 0;
    for (; e + 16 <= n; e += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + e));
        const __m128i lo = _mm_unpacklo_epi8(bytes, zero);
        const __m128i hi = _mm_unpackhi_epi8(bytes, zero);
        _mm_storeu_ps(out + e, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
        _mm_storeu_ps(out + e + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
        _mm_storeu_ps(out + e + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
        _mm_storeu_ps(out + e + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
    }
    toFloatScalar(in + e, out + e, n - e);
}

__attribute__((target("sse2"))) __m128i bytes16Sse2(__m128 a, __m128 b, __m128 c, __m128 d)
{
    const __m128i ab = _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b));
    const __m128i cd = _mm_packs_epi32(_mm_cvtps_epi32(c), _mm_cvtps_epi32(d));
    return _mm_packus_epi16(ab, cd);
}

__attribute__((target("sse2"))) void bilinearBlendSse2(const float *h1, const float *h0, float fy,
                                                      float gy, uint8_t *out, int n)
{
    const __m128 vfy = _mm_set1_ps(fy);
    const __m128 vgy = _mm_set1_ps(gy);
    auto blend = [&](int e) {
        return _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(h1 + e), vfy), _mm_mul_ps(_mm_loadu_ps(h0 + e), vgy));
    };
    int e = 0;
    for (; e + 16 <= n; e += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + e),
                         bytes16Sse2(blend(e), blend(e + 4), blend(e + 8), blend(e + 12)));
    bilinearBlendScalar(h1 + e, h0 + e, fy, gy, out + e, n - e);
}

__attribute__((target("sse2"))) void cubicColumnsSse2(const uint8_t *const rows[4], const float w[4],
                                                     float *c, int n)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128 w0 = _mm_set1_ps(w[0]), w1 = _mm_set1_ps(w[1]), w2 = _mm_set1_ps(w[2]),
                 w3 = _mm_set1_ps(w[3]);
    int e = 0;
    for (; e + 8 <= n; e += 8) {
        __m128 lo[4], hi[4];
        for (int k = 0; k < 4; ++k) {
            const __m128i b = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i *>(rows[k] + e)), zero);
            lo[k] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(b, zero));
            hi[k] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(b, zero));
        }
        auto sum = [&](const __m128 *p) {
            __m128 s = _mm_add_ps(_mm_mul_ps(w0, p[0]), _mm_mul_ps(w1, p[1]));
            s = _mm_add_ps(s, _mm_mul_ps(w2, p[2]));
            return _mm_add_ps(s, _mm_mul_ps(w3, p[3]));
        };
        _mm_storeu_ps(c + e, sum(lo));
        _mm_storeu_ps(c + e + 4, sum(hi));
    }
    const uint8_t *const rest[4] = {rows[0] + e, rows[1] + e, rows[2] + e, rows[3] + e};
    cubicColumnsScalar(rest, w, c + e, n - e);
}

// One pixel a step: its three channels and a fourth lane that the next pixel
// overwrites (the caller leaves slack after `row` and `h`).
__attribute__((target("sse2"))) void bilinearRowSse2(const float *row, const int *at, const float *wa,
                                                    const float *wb, float *h, int n)
{
    for (int e = 0; e < n; e += 3) {
        const float *p = row + at[e];
        _mm_storeu_ps(h + e, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(p), _mm_set1_ps(wa[e])),
                                        _mm_mul_ps(_mm_loadu_ps(p + 3), _mm_set1_ps(wb[e]))));
    }
}

// The cubic row pass writes bytes, which leave no room for a spare lane.
constexpr Kernels sse2Kernels = {toFloatSse2, bilinearRowSse2, bilinearBlendSse2, cubicColumnsSse2,
                                 cubicRowScalar, nullptr};

// ---- AVX2: eight lanes; column look-ups by permutation windows, gathers --
// ---- only for shrunk cubic rows, bytes widened per pixel for shrunk rows --

__attribute__((target("avx2"))) __m256 load8Avx2(const uint8_t *in)
{
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(in));
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
}

__attribute__((target("avx2"))) void toFloatAvx2(const uint8_t *in, float *out, int n)
{
    int e = 0;
    for (; e + 32 <= n; e += 32) {
        _mm256_storeu_ps(out + e, load8Avx2(in + e));
        _mm256_storeu_ps(out + e + 8, load8Avx2(in + e + 8));
        _mm256_storeu_ps(out + e + 16, load8Avx2(in + e + 16));
        _mm256_storeu_ps(out + e + 24, load8Avx2(in + e + 24));
    }
    for (; e + 8 <= n; e += 8) {
        _mm256_storeu_ps(out + e, load8Avx2(in + e));
    }
    toFloatScalar(in + e, out + e, n - e);
}

__attribute__((target("avx2"))) void store8Avx2(uint8_t *out, __m256 v)
{
    const __m256i i = _mm256_cvtps_epi32(v);
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(i), _mm256_extracti128_si256(i, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(words, words));
}

__attribute__((target("avx2"))) __m256i windowOffsets(const int *at, int e)
{
    return _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + e)),
                            _mm256_set1_epi32(windowStart(at, e)));
}

__attribute__((target("avx2"))) __m256 windowAt(const float *from, __m256i offsets)
{
    return _mm256_permutevar8x32_ps(_mm256_loadu_ps(from), offsets);
}

__attribute__((target("avx2"))) void bilinearRowAvx2(const float *row, const int *at, const float *wa,
                                                    const float *wb, float *h, int n)
{
    if (!windowsFit(at, n)) {
        bilinearRowSse2(row, at, wa, wb, h, n);
        return;
    }
    int e = 0;
    for (; e + 8 <= n; e += 8) {
        const __m256i offsets = windowOffsets(at, e);
        const float *p = row + windowStart(at, e);
        _mm256_storeu_ps(h + e, _mm256_add_ps(_mm256_mul_ps(windowAt(p, offsets), _mm256_loadu_ps(wa + e)),
                                              _mm256_mul_ps(windowAt(p + 3, offsets), _mm256_loadu_ps(wb + e))));
    }
    bilinearRowScalar(row, at + e, wa + e, wb + e, h + e, n - e);
}

// Thirty-two values to bytes: the in-lane packs interleave the four
// vectors by quarters, the permutation puts them back in order.
__attribute__((target("avx2"))) void store32Avx2(uint8_t *out, __m256 a, __m256 b, __m256 c, __m256 d)
{
    const __m256i ab = _mm256_packs_epi32(_mm256_cvtps_epi32(a), _mm256_cvtps_epi32(b));
    const __m256i cd = _mm256_packs_epi32(_mm256_cvtps_epi32(c), _mm256_cvtps_epi32(d));
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ab, cd),
                                                      _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), bytes);
}

__attribute__((target("avx2"))) __m256 blendAvx2(const float *h1, const float *h0, __m256 fy, __m256 gy)
{
    return _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(h1), fy), _mm256_mul_ps(_mm256_loadu_ps(h0), gy));
}

__attribute__((target("avx2"))) void bilinearBlendAvx2(const float *h1, const float *h0, float fy,
                                                      float gy, uint8_t *out, int n)
{
    const __m256 vfy = _mm256_set1_ps(fy);
    const __m256 vgy = _mm256_set1_ps(gy);
    int e = 0;
    for (; e + 32 <= n; e += 32)
        store32Avx2(out + e, blendAvx2(h1 + e, h0 + e, vfy, vgy), blendAvx2(h1 + e + 8, h0 + e + 8, vfy, vgy),
                    blendAvx2(h1 + e + 16, h0 + e + 16, vfy, vgy), blendAvx2(h1 + e + 24, h0 + e + 24, vfy, vgy));
    for (; e + 8 <= n; e += 8)
        store8Avx2(out + e, blendAvx2(h1 + e, h0 + e, vfy, vgy));
    bilinearBlendScalar(h1 + e, h0 + e, fy, gy, out + e, n - e);
}

__attribute__((target("avx2"))) void cubicColumnsAvx2(const uint8_t *const rows[4], const float w[4],
                                                     float *c, int n)
{
    const __m256 w0 = _mm256_set1_ps(w[0]), w1 = _mm256_set1_ps(w[1]), w2 = _mm256_set1_ps(w[2]),
                 w3 = _mm256_set1_ps(w[3]);
    int e = 0;
    for (; e + 8 <= n; e += 8) {
        __m256 s = _mm256_add_ps(_mm256_mul_ps(w0, load8Avx2(rows[0] + e)), _mm256_mul_ps(w1, load8Avx2(rows[1] + e)));
        s = _mm256_add_ps(s, _mm256_mul_ps(w2, load8Avx2(rows[2] + e)));
        _mm256_storeu_ps(c + e, _mm256_add_ps(s, _mm256_mul_ps(w3, load8Avx2(rows[3] + e))));
    }
    const uint8_t *const rest[4] = {rows[0] + e, rows[1] + e, rows[2] + e, rows[3] + e};
    cubicColumnsScalar(rest, w, c + e, n - e);
}

// ((w0 * C0 + w1 * C1) + w2 * C2) + w3 * C3 for eight values.
__attribute__((target("avx2"))) __m256 cubicSum(const float *const w[4], int e, __m256 c0, __m256 c1, __m256 c2,
                                                __m256 c3)
{
    __m256 s = _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(w[0] + e), c0), _mm256_mul_ps(_mm256_loadu_ps(w[1] + e), c1));
    s = _mm256_add_ps(s, _mm256_mul_ps(_mm256_loadu_ps(w[2] + e), c2));
    return _mm256_add_ps(s, _mm256_mul_ps(_mm256_loadu_ps(w[3] + e), c3));
}

__attribute__((target("avx2"))) void cubicRowAvx2(const float *c, const int *at, const float *const w[4],
                                                 uint8_t *out, int n)
{
    int e = 0;
    if (windowsFit(at, n)) {
        for (; e + 8 <= n; e += 8) {
            const __m256i offsets = windowOffsets(at, e);
            const float *p = c + windowStart(at, e);
            store8Avx2(out + e, cubicSum(w, e, windowAt(p, offsets), windowAt(p + 3, offsets),
                                         windowAt(p + 6, offsets), windowAt(p + 9, offsets)));
        }
    } else {
        for (; e + 8 <= n; e += 8) {
            const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + e));
            store8Avx2(out + e, cubicSum(w, e, _mm256_i32gather_ps(c, idx, 4), _mm256_i32gather_ps(c + 3, idx, 4),
                                         _mm256_i32gather_ps(c + 6, idx, 4), _mm256_i32gather_ps(c + 9, idx, 4)));
        }
    }
    const float *const rest[4] = {w[0] + e, w[1] + e, w[2] + e, w[3] + e};
    cubicRowScalar(c, at + e, rest, out + e, n - e);
}

// The row pass straight from the source bytes, one pixel a step, for rows
// that are shrunk: every source pixel is then read about once, so turning
// the row into floats first would only add a pass over it.
__attribute__((target("avx2"))) __m128 pixelAvx2(const uint8_t *p)
{
    int32_t four;
    std::memcpy(&four, p, 4);
    return _mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(four)));
}

__attribute__((target("avx2"))) void bilinearBytesAvx2(const uint8_t *src0, const uint8_t *src1, int sw,
                                                      const int *at, const float *wa, const float *wb,
                                                      float *h0, float *h1, int n)
{
    int e = 0;
    // Four bytes are read from x0 + 1: stop while that stays inside the row.
    for (; e < n && at[e] + 7 <= 3 * sw; e += 3) {
        const __m128 a = _mm_set1_ps(wa[e]);
        const __m128 b = _mm_set1_ps(wb[e]);
        const uint8_t *p0 = src0 + at[e];
        const uint8_t *p1 = src1 + at[e];
        _mm_storeu_ps(h0 + e, _mm_add_ps(_mm_mul_ps(pixelAvx2(p0), a), _mm_mul_ps(pixelAvx2(p0 + 3), b)));
        _mm_storeu_ps(h1 + e, _mm_add_ps(_mm_mul_ps(pixelAvx2(p1), a), _mm_mul_ps(pixelAvx2(p1 + 3), b)));
    }
    for (; e < n; ++e) {
        const int x1 = at[e] + 3 < 3 * sw ? at[e] + 3 : at[e];
        h0[e] = float(src0[at[e]]) * wa[e] + float(src0[x1]) * wb[e];
        h1[e] = float(src1[at[e]]) * wa[e] + float(src1[x1]) * wb[e];
    }
}

constexpr Kernels avx2Kernels = {toFloatAvx2, bilinearRowAvx2, bilinearBlendAvx2, cubicColumnsAvx2,
                                 cubicRowAvx2, bilinearBytesAvx2};

#endif

} // namespace

SimdLevel bestSimdLevel()
{
#ifdef XQ_X86
    static const SimdLevel level = __builtin_cpu_supports("avx2")   ? SimdLevel::Avx2
                                   : __builtin_cpu_supports("sse2") ? SimdLevel::Sse2
                                                                    : SimdLevel::Scalar;
    return level;
#else
    return SimdLevel::Scalar;
#endif
}

const Kernels &kernelsFor(SimdLevel level)
{
#ifdef XQ_X86
    if (level == SimdLevel::Avx2)
        return avx2Kernels;
    if (level == SimdLevel::Sse2)
        return sse2Kernels;
#else
    (void)level;
#endif
    return scalarKernels;
}

} // namespace xq::detail

#pragma once
#include "imaging/clsdib.h"

#include <cstdint>
#include <vector>

// The arithmetic of ResizeDIB, split so that the loops that dominate the time
// can have vectorised variants. Every variant must give the bytes of the
// reference path: single-precision steps in the written order, no fused
// multiply-add, rounding to nearest with halves to even.
namespace xq::detail {

enum class SimdLevel { Scalar, Sse2, Avx2 };

// The best level this processor runs.
SimdLevel bestSimdLevel();

// The same resampling written pixel by pixel, straight from its formulas:
// the yardstick the table-driven paths are tested against. `destination`
// must already be width x height, 24 bits; the source is 24 bits.
void resampleReference(int method, ClsDIB &destination, const ClsDIB &source);
// The table-driven resampling of methods 0, 2 and 3 used by ResizeDIB.
void resampleFast(int method, ClsDIB &destination, const ClsDIB &source, SimdLevel level);
// The bilinear path of ResizeDIBInto(); both surfaces are 24 bits and the
// place at least 2 x 2.
void resampleBilinearInto(ClsDIB &canvas, const QRect &place, const ClsDIB &source, SimdLevel level);

// Source positions of one destination axis: whole part and fraction.
struct AxisMap {
    std::vector<int> index;
    std::vector<float> fraction;
};
// Integer mapping of nearest neighbour: ((sourceSize - 1) * k) div (size - 1).
std::vector<int> nearestAxis(int sourceSize, int size);
// Floating mapping: u = (sourceSize - 1) * k / (size - 1) in double, index =
// whole part of u, fraction = float(u) - index in single precision.
AxisMap fractionalAxis(int sourceSize, int size);
// Cubic convolution kernel (parameter -1) in single precision.
float cubicKernel(float t);
// Rounds to nearest (halves to even) and clamps into 0 ... 255.
uint8_t toByte(float value);

// The inner loops. n counts floats or bytes (three per pixel).
struct Kernels {
    // out[e] = float(in[e])
    void (*toFloat)(const uint8_t *in, float *out, int n);
    // h[e] = row[at[e]] * wa[e] + row[at[e] + 3] * wb[e]
    void (*bilinearRow)(const float *row, const int *at, const float *wa, const float *wb,
                        float *h, int n);
    // out[e] = byte(h1[e] * fy + h0[e] * gy)
    void (*bilinearBlend)(const float *h1, const float *h0, float fy, float gy, uint8_t *out, int n);
    // c[e] = ((w[0] * a[e] + w[1] * b[e]) + w[2] * c2[e]) + w[3] * d[e]
    void (*cubicColumns)(const uint8_t *const rows[4], const float w[4], float *c, int n);
    // out[e] = byte(((w0[e] * c[at[e]] + w1[e] * c[at[e] + 3]) + w2[e] * c[at[e] + 6]) + w3[e] * c[at[e] + 9])
    void (*cubicRow)(const float *c, const int *at, const float *const w[4], uint8_t *out, int n);
    // bilinearRow of two source rows of sw pixels (the last column
    // repeating), straight from their bytes: for shrunk rows, where each
    // source value is read about once. Null where making float rows first is
    // as fast.
    void (*bilinearBytes)(const uint8_t *src0, const uint8_t *src1, int sw, const int *at, const float *wa,
                          const float *wb, float *h0, float *h1, int n);
};
const Kernels &kernelsFor(SimdLevel level);

// Whether each run of eight values of a row pass draws on eight consecutive
// source floats (so a vector loop can load them at once): true for
// enlarged rows unless the scale is close to 1.
bool windowsFit(const int *at, int n);

} // namespace xq::detail

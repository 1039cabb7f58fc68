// AES on the processor's AES instructions. Only these functions are compiled
// for them (per-function target), so the library still runs on processors
// without them; cRijndael asks aesNiEngine() at run time.
#include "cipher/aes_engine.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace xq::aes {
namespace {

// Eight blocks in flight hide the latency of one AES round instruction.
constexpr std::size_t Lanes = 8;

#define XQ_AES_TARGET __attribute__((target("aes,sse2")))

// One AES round instruction: a middle round or the last one.
template <bool Encrypt, bool Last>
XQ_AES_TARGET inline __m128i aesRound(__m128i s, __m128i k)
{
    if constexpr (Encrypt)
        return Last ? _mm_aesenclast_si128(s, k) : _mm_aesenc_si128(s, k);
    else
        return Last ? _mm_aesdeclast_si128(s, k) : _mm_aesdec_si128(s, k);
}

// The round count is a template argument so that every loop below unrolls
// and the eight states stay in registers.
template <bool Encrypt, int Rounds>
XQ_AES_TARGET void run(const std::uint8_t *keyBytes, std::uint8_t *data, std::size_t blocks)
{
    const auto *rk = reinterpret_cast<const __m128i *>(keyBytes);
    auto *p = reinterpret_cast<__m128i *>(data);
    for (; blocks >= Lanes; blocks -= Lanes, p += Lanes) {
        __m128i s[Lanes];
#pragma GCC unroll 8
        for (std::size_t i = 0; i < Lanes; ++i)
            s[i] = _mm_xor_si128(_mm_loadu_si128(p + i), _mm_load_si128(rk));
#pragma GCC unroll 14
        for (int r = 1; r < Rounds; ++r) {
            const __m128i k = _mm_load_si128(rk + r);
#pragma GCC unroll 8
            for (std::size_t i = 0; i < Lanes; ++i)
                s[i] = aesRound<Encrypt, false>(s[i], k);
        }
        const __m128i k = _mm_load_si128(rk + Rounds);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < Lanes; ++i)
            _mm_storeu_si128(p + i, aesRound<Encrypt, true>(s[i], k));
    }
    for (; blocks > 0; --blocks, ++p) {
        __m128i s = _mm_xor_si128(_mm_loadu_si128(p), _mm_load_si128(rk));
#pragma GCC unroll 14
        for (int r = 1; r < Rounds; ++r)
            s = aesRound<Encrypt, false>(s, _mm_load_si128(rk + r));
        _mm_storeu_si128(p, aesRound<Encrypt, true>(s, _mm_load_si128(rk + Rounds)));
    }
}

template <bool Encrypt>
void runKey(const Schedule &ks, std::uint8_t *data, std::size_t blocks)
{
    const std::uint8_t *keyBytes = Encrypt ? ks.ekBytes : ks.dkBytes;
    switch (ks.rounds) {
    case 10: return run<Encrypt, 10>(keyBytes, data, blocks);
    case 12: return run<Encrypt, 12>(keyBytes, data, blocks);
    default: return run<Encrypt, 14>(keyBytes, data, blocks);
    }
}

void encryptNi(const Schedule &ks, std::uint8_t *data, std::size_t blocks)
{
    runKey<true>(ks, data, blocks);
}

void decryptNi(const Schedule &ks, std::uint8_t *data, std::size_t blocks)
{
    runKey<false>(ks, data, blocks);
}

} // namespace

const Engine *aesNiEngine()
{
    static const Engine engine{encryptNi, decryptNi};
    static const bool available = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
    return available ? &engine : nullptr;
}

} // namespace xq::aes

#else

namespace xq::aes {

const Engine *aesNiEngine()
{
    return nullptr;
}

} // namespace xq::aes

#endif

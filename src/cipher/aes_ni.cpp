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

template <bool Encrypt>
XQ_AES_TARGET inline __m128i aesRound(__m128i s, __m128i k)
{
    if constexpr (Encrypt)
        return _mm_aesenc_si128(s, k);
    else
        return _mm_aesdec_si128(s, k);
}

template <bool Encrypt>
XQ_AES_TARGET inline __m128i aesLast(__m128i s, __m128i k)
{
    if constexpr (Encrypt)
        return _mm_aesenclast_si128(s, k);
    else
        return _mm_aesdeclast_si128(s, k);
}

template <bool Encrypt>
XQ_AES_TARGET void run(const Schedule &ks, std::uint8_t *data, std::size_t blocks)
{
    const std::uint8_t *keyBytes = Encrypt ? ks.ekBytes : ks.dkBytes;
    const int rounds = ks.rounds;
    __m128i rk[15];
    for (int r = 0; r <= rounds; ++r)
        rk[r] = _mm_load_si128(reinterpret_cast<const __m128i *>(keyBytes + 16 * r));

    auto *p = reinterpret_cast<__m128i *>(data);
    for (; blocks >= Lanes; blocks -= Lanes, p += Lanes) {
        __m128i s[Lanes];
        for (std::size_t i = 0; i < Lanes; ++i)
            s[i] = _mm_xor_si128(_mm_loadu_si128(p + i), rk[0]);
        for (int r = 1; r < rounds; ++r)
            for (std::size_t i = 0; i < Lanes; ++i)
                s[i] = aesRound<Encrypt>(s[i], rk[r]);
        for (std::size_t i = 0; i < Lanes; ++i)
            _mm_storeu_si128(p + i, aesLast<Encrypt>(s[i], rk[rounds]));
    }
    for (; blocks > 0; --blocks, ++p) {
        __m128i s = _mm_xor_si128(_mm_loadu_si128(p), rk[0]);
        for (int r = 1; r < rounds; ++r)
            s = aesRound<Encrypt>(s, rk[r]);
        _mm_storeu_si128(p, aesLast<Encrypt>(s, rk[rounds]));
    }
}

void encryptNi(const Schedule &ks, std::uint8_t *data, std::size_t blocks)
{
    run<true>(ks, data, blocks);
}

void decryptNi(const Schedule &ks, std::uint8_t *data, std::size_t blocks)
{
    run<false>(ks, data, blocks);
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

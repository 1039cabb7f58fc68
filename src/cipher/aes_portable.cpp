// Portable AES: the usual four-table form, tables derived once from the field
// arithmetic of GF(2^8) rather than typed in.
#include "cipher/aes_engine.h"

#include <array>

namespace xq::aes {
namespace {

// Builds the S-boxes and four 32-bit round tables per direction once, on first use, from GF(2^8)
// arithmetic, and runs AES over whole 16-byte blocks with them. xtime multiplies by x, reducing by
// the AES polynomial when the top bit falls out, and all other field arithmetic here rests on it.
// Words hold a column big-endian, byte 0 in the top byte being row 0. Each middle round is four
// table lookups per column plus a round key; the last round uses the plain box. expandKey writes
// the encryption schedule and the equivalent-inverse decryption schedule, both as words and as
// bytes.
std::uint8_t xtime(std::uint8_t b)
{
    return static_cast<std::uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1B : 0));
}

// Shift-and-add: each set bit of b adds the current a, which is doubled at every step; for example
// gmul(0x57, 0x13) is 0xFE.
std::uint8_t gmul(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

// Rotating right by a byte moves each byte one row down in the column.
std::uint32_t rotr8(std::uint32_t w)
{
    return (w >> 8) | (w << 24);
}

std::uint32_t word(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    return (std::uint32_t(b0) << 24) | (std::uint32_t(b1) << 16) | (std::uint32_t(b2) << 8) | b3;
}

struct Tables {
    std::uint8_t sbox[256];
    std::uint8_t inverseSbox[256];
    std::uint32_t te[4][256];
    std::uint32_t td[4][256];

    Tables()
    {
        // Multiplicative inverses by walking the powers of the generator 3.
        std::array<std::uint8_t, 256> power{}, log{};
        // x ^= xtime(x) multiplies by 3; as 3 generates the nonzero field, 255 steps meet every
        // nonzero value once, and log[0] is never used.
        std::uint8_t x = 1;
        for (int i = 0; i < 255; ++i) {
            power[i] = x;
            log[x] = static_cast<std::uint8_t>(i);
            x ^= xtime(x);
        }
        for (int v = 0; v < 256; ++v) {
            // The inverse of v is 3^(255 - log v); for v = 1, log is 0 and power[0] is 1. Zero has
            // no inverse and maps to 0.
            std::uint8_t inv = v ? power[(255 - log[v]) % 255] : 0;
            std::uint8_t s = inv;
            // The affine step: inv xor its four left rotations, then 0x63, so v = 0 gives 0x63.
            for (int r = 1; r <= 4; ++r)
                s ^= static_cast<std::uint8_t>((inv << r) | (inv >> (8 - r)));
            s ^= 0x63;
            sbox[v] = s;
            // The S-box is a permutation, so every inverse entry gets set exactly once.
            inverseSbox[s] = static_cast<std::uint8_t>(v);
        }
        for (int v = 0; v < 256; ++v) {
            const std::uint8_t s = sbox[v], i = inverseSbox[v];
            // te[0] is S(v) times the column-mix coefficients 2, 1, 1, 3; td[0] is the inverse
            // S-box value times 14, 9, 13, 11.
            te[0][v] = word(gmul(s, 2), s, s, gmul(s, 3));
            td[0][v] = word(gmul(i, 14), gmul(i, 9), gmul(i, 13), gmul(i, 11));
            for (int t = 1; t < 4; ++t) {
                // Each further table is the one before rotated right a byte, placing the same
                // contribution one row lower.
                te[t][v] = rotr8(te[t - 1][v]);
                td[t][v] = rotr8(td[t - 1][v]);
            }
        }
    }
};

const Tables &tables()
{
    // Built once on first call; C++ makes this initialization thread-safe.
    static const Tables t;
    return t;
}

std::uint32_t load(const std::uint8_t *p)
{
    return word(p[0], p[1], p[2], p[3]);
}

void store(std::uint8_t *p, std::uint32_t w)
{
    p[0] = static_cast<std::uint8_t>(w >> 24);
    p[1] = static_cast<std::uint8_t>(w >> 16);
    p[2] = static_cast<std::uint8_t>(w >> 8);
    p[3] = static_cast<std::uint8_t>(w);
}

std::uint8_t byteOf(std::uint32_t w, int index)
{
    return static_cast<std::uint8_t>(w >> (24 - 8 * index));
}

// All rounds of one block, for both directions: encryption takes column c's
// bytes from columns c, c+1, c+2, c+3; decryption (inverse shift) from c,
// c+3, c+2, c+1. The round count is a template argument so every loop unrolls.
template <int Step, int Rounds>
void rounds(const std::uint32_t (&table)[4][256], const std::uint8_t (&lastBox)[256], const std::uint32_t *rk,
            std::uint8_t *block)
{
    std::uint32_t s[4], t[4];
#pragma GCC unroll 4
    // The first round key is xored in before any round.
    for (int c = 0; c < 4; ++c)
        s[c] = load(block + 4 * c) ^ rk[c];
#pragma GCC unroll 14
    for (int r = 1; r < Rounds; ++r) {
        rk += 4;
#pragma GCC unroll 4
        // Row k of column c comes from column c + k*Step; with Step 3, row 1 of column 0 comes
        // from column 3 instead of 1, which is the inverse row shift.
        for (int c = 0; c < 4; ++c)
            t[c] = table[0][byteOf(s[c], 0)] ^ table[1][byteOf(s[(c + Step) & 3], 1)] ^
                   table[2][byteOf(s[(c + 2 * Step) & 3], 2)] ^ table[3][byteOf(s[(c + 3 * Step) & 3], 3)] ^ rk[c];
#pragma GCC unroll 4
        // Copied only after all four columns are computed, because each column reads the others of
        // s.
        for (int c = 0; c < 4; ++c)
            s[c] = t[c];
    }
    rk += 4;
#pragma GCC unroll 4
    // The last round has no column mix: plain box bytes with the final round key at offset
    // 4*Rounds.
    for (int c = 0; c < 4; ++c)
        store(block + 4 * c, word(lastBox[byteOf(s[c], 0)], lastBox[byteOf(s[(c + Step) & 3], 1)],
                                  lastBox[byteOf(s[(c + 2 * Step) & 3], 2)],
                                  lastBox[byteOf(s[(c + 3 * Step) & 3], 3)]) ^
                                 rk[c]);
}

template <int Step, int Rounds>
void allBlocks(const std::uint32_t (&table)[4][256], const std::uint8_t (&lastBox)[256], const std::uint32_t *rk,
               std::uint8_t *data, std::size_t blocks)
{
    for (std::size_t b = 0; b < blocks; ++b)
        rounds<Step, Rounds>(table, lastBox, rk, data + 16 * b);
}

template <int Step>
void run(const std::uint32_t (&table)[4][256], const std::uint8_t (&lastBox)[256], const std::uint32_t *rk,
         int roundCount, std::uint8_t *data, std::size_t blocks)
{
    switch (roundCount) {
    case 10: return allBlocks<Step, 10>(table, lastBox, rk, data, blocks);
    case 12: return allBlocks<Step, 12>(table, lastBox, rk, data, blocks);
    // expandKey sets only 10, 12 or 14 rounds; any other count runs 14.
    default: return allBlocks<Step, 14>(table, lastBox, rk, data, blocks);
    }
}

void encryptPortable(const Schedule &ks, std::uint8_t *data, std::size_t blocks)
{
    const Tables &t = tables();
    run<1>(t.te, t.sbox, ks.ek, ks.rounds, data, blocks);
}

void decryptPortable(const Schedule &ks, std::uint8_t *data, std::size_t blocks)
{
    const Tables &t = tables();
    // Decryption uses the inverse tables, inverse box and the dk schedule, whose order matches
    // this forward-style round loop.
    run<3>(t.td, t.inverseSbox, ks.dk, ks.rounds, data, blocks);
}

std::uint32_t subWord(std::uint32_t w)
{
    const Tables &t = tables();
    return word(t.sbox[byteOf(w, 0)], t.sbox[byteOf(w, 1)], t.sbox[byteOf(w, 2)], t.sbox[byteOf(w, 3)]);
}

// td is built on the inverse S-box, so feeding it sbox[x] cancels the substitution and leaves the
// pure inverse column mix.
std::uint32_t inverseMixColumn(std::uint32_t w)
{
    // td[k][sbox[x]] is the inverse column mix of x alone in row k.
    const Tables &t = tables();
    return t.td[0][t.sbox[byteOf(w, 0)]] ^ t.td[1][t.sbox[byteOf(w, 1)]] ^ t.td[2][t.sbox[byteOf(w, 2)]] ^
           t.td[3][t.sbox[byteOf(w, 3)]];
}

} // namespace

const Engine &portableEngine()
{
    static const Engine engine{encryptPortable, decryptPortable};
    return engine;
}

void expandKey(Schedule &ks, const std::uint8_t *key, int keyBits)
{
    // 128, 192 and 256 bits give nk 4, 6, 8, rounds 10, 12, 14 and 44, 52, 60 schedule words.
    const int nk = keyBits / 32;
    ks.rounds = nk + 6;
    const int words = 4 * (ks.rounds + 1);
    // rcon doubles at every nk-th word: 01, 02, 04, and so on up to 80, then 1B, 36.
    std::uint8_t rcon = 1;
    for (int i = 0; i < nk; ++i)
        ks.ek[i] = load(key + 4 * i);
    for (int i = nk; i < words; ++i) {
        std::uint32_t temp = ks.ek[i - 1];
        if (i % nk == 0) {
            // Rotates the word left a byte, substitutes each byte and xors rcon into the top byte.
            temp = subWord((temp << 8) | (temp >> 24)) ^ (std::uint32_t(rcon) << 24);
            rcon = xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            temp = subWord(temp);
        }
        ks.ek[i] = ks.ek[i - nk] ^ temp;
    }
    // Equivalent inverse cipher: round keys in reverse order, inner ones with
    // the inverse column mix.
    for (int r = 0; r <= ks.rounds; ++r)
        for (int c = 0; c < 4; ++c) {
            // Round r of the decryption schedule is round Rounds - r of the encryption one; the
            // first and last keep their plain form.
            const std::uint32_t w = ks.ek[4 * (ks.rounds - r) + c];
            ks.dk[4 * r + c] = (r == 0 || r == ks.rounds) ? w : inverseMixColumn(w);
        }
    // Byte copies in big-endian order, the form the AES-instruction engine's run loads as round
    // keys.
    for (int i = 0; i < words; ++i) {
        store(ks.ekBytes + 4 * i, ks.ek[i]);
        store(ks.dkBytes + 4 * i, ks.dk[i]);
    }
}

} // namespace xq::aes

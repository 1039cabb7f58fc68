#pragma once
// Block code behind cRijndael: a portable table-driven one and one on the
// processor's AES instructions. Internal to the cipher library.
#include "cipher/rijndael.h"

namespace xq::aes {

using Schedule = cRijndael::KeySchedule;

// Whole blocks in place; `blocks` may be 0.
using BlockFunction = void (*)(const Schedule &, std::uint8_t *data, std::size_t blocks);

struct Engine {
    BlockFunction encrypt;
    BlockFunction decrypt;
};

const Engine &portableEngine();
// Null when the processor (or the build's target) has no AES instructions.
const Engine *aesNiEngine();

// FIPS-197 key expansion into both schedules (the decryption one in the form
// of the equivalent inverse cipher). keyBits is 128, 192 or 256.
void expandKey(Schedule &schedule, const std::uint8_t *key, int keyBits);

} // namespace xq::aes

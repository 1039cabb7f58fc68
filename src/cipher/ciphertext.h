#pragma once
#include "cipher/rijndael.h"

#include <QString>

namespace xq {

// Text as the cipher keeps it: GB18030 bytes (GB2312 for Chinese texts, and
// every other character as well).
Bytes ansiBytes(const QString &text);
// Bytes back to text, up to the first zero byte: the zero padding of the
// last block ends a deciphered text.
QString ansiText(const Bytes &bytes);

// The hex reading and writing of the cipher screen on Qt strings.
Bytes hexBytes(const QString &text);
QString hexText(const Bytes &bytes, std::size_t groupBytes);

// The key bytes of the cipher screen: with `hexPassPhrase`, the pass phrase
// read as hex when that gives exactly keyBits / 8 bytes; otherwise its bytes
// cut or padded with zero bytes to 32 (as SetCipherKeyString does).
Bytes cipherKeyBytes(const QString &passPhrase, int keyBits, bool hexPassPhrase);

} // namespace xq

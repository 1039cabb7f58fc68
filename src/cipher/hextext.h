#pragma once
#include "cipher/rijndael.h"

#include <string>
#include <string_view>

namespace xq {

// Bytes from hex text: every 16-bit character is judged by its low 8 bits;
// 0-9, A-F and a-f are digits, everything else is skipped, digits pair up
// high half first and an unpaired last digit is dropped. Empty = not hex.
Bytes readHex(std::u16string_view text);

// Upper-case hex, two digits a byte, two spaces between groups of
// `groupBytes` bytes (0: no spaces at all).
std::string writeHex(const Bytes &bytes, std::size_t groupBytes);

} // namespace xq

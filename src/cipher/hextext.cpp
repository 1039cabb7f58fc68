/*
 * Reads hex text into bytes and writes bytes as upper-case hex, optionally grouped by spaces.
 */
#include "cipher/hextext.h"

namespace xq {
namespace {

int digitValue(char16_t c)
{
    // Only the low byte counts, so a character such as U+0130 reads as the digit 0.
    const unsigned low = c & 0xFFu;
    if (low >= '0' && low <= '9')
        return static_cast<int>(low - '0');
    if (low >= 'A' && low <= 'F')
        return static_cast<int>(low - 'A' + 10);
    if (low >= 'a' && low <= 'f')
        return static_cast<int>(low - 'a' + 10);
    return -1;
}

} // namespace

Bytes readHex(std::u16string_view text)
{
    Bytes bytes;
    bytes.reserve(text.size() / 2);
    int high = -1;
    for (char16_t c : text) {
        const int digit = digitValue(c);
        if (digit < 0)
            continue;
        // A digit with no partner yet is held in high until the next digit completes the byte.
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

std::string writeHex(const Bytes &bytes, std::size_t groupBytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Room for two digits a byte plus two characters per whole group, which covers the separators
    // actually written.
    text.reserve(bytes.size() * 2 + (groupBytes ? bytes.size() / groupBytes * 2 : 0));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (groupBytes && i > 0 && i % groupBytes == 0)
            text += "  ";
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

} // namespace xq

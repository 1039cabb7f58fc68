#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace xq {

using Bytes = std::vector<std::uint8_t>;

// A refusal of the cipher: failure number 1 with one of the class's texts.
class CipherFailure : public std::runtime_error {
public:
    explicit CipherFailure(const std::string &text) : std::runtime_error(text) {}
    int number() const { return 1; }
};

// The block code that does the work. Both give the same bytes; the one on the
// processor's AES instructions is only there for speed.
enum class AesPath { Portable, AesNi };

// AES (128-bit block; 128-, 192- or 256-bit key) in electronic code book mode,
// with two framings for data that is not a whole number of blocks:
// - with the length field ("appendsize"): the full blocks, then one final block
//   holding the m = n mod 16 remaining bytes, zeros, and m in its 16th byte;
// - without it: the last partial block padded with zero bytes.
// The class shows a few warnings through the message sink; without a sink
// they go nowhere. File-system failures throw std::system_error.
class cRijndael {
public:
    using MessageSink = std::function<void(const std::string &text)>;

    // Files go through the cipher in pieces of this many bytes, so memory use
    // stays bounded whatever the file size.
    static constexpr std::size_t FilePieceSize = 4000000;

    cRijndael(); // picks the fastest path the processor offers

    static bool pathAvailable(AesPath path);
    AesPath path() const { return path_; }
    void setPath(AesPath path); // std::invalid_argument when not available

    void setMessageSink(MessageSink sink) { sink_ = std::move(sink); }

    // KeyBits 128, 192 or 256; the first KeyBits / 8 bytes of `pass` are the
    // key. Any other KeyBits throws CipherFailure and keeps the previous key.
    int SetCipherKey(const Bytes &pass, int KeyBits);
    // The pass phrase's bytes (already in the text encoding the caller keeps
    // cipher text in), cut or padded with zero bytes to 32, then SetCipherKey.
    int SetCipherKeyString(std::string_view PassPhrase, int KeyBits);

    // One block: 16 bytes at offset p of plaintext to offset q of ciphertext
    // (decrypt: from q of ciphertext to p of plaintext). The arrays may be the
    // same one. std::out_of_range when a block does not fit.
    void BlockEncrypt(const Bytes &plaintext, Bytes &ciphertext, std::size_t p, std::size_t q) const;
    void BlockDecrypt(Bytes &plaintext, const Bytes &ciphertext, std::size_t p, std::size_t q) const;

    // Always 0.
    int ArrayEncrypt(const Bytes &plaintext, Bytes &ciphertext, bool appendsize) const;
    // 0 done; -1 ciphertext not a whole number of blocks (plaintext untouched);
    // 1 the length field is impossible, plaintext keeps every deciphered byte.
    int ArrayDecrypt(Bytes &plaintext, const Bytes &ciphertext, bool appendsize) const;

    // Both write the target under a temporary name beside it and rename it into
    // place only once complete, so an existing target is replaced, never lost.
    // Always 0.
    int FileEncrypt(const std::filesystem::path &PlaintextFileName,
                    const std::filesystem::path &CiphertextFileName) const;
    // 0, or 1 when the ciphertext file is empty or not a whole number of
    // blocks (then neither file is opened). When the length field shows a
    // wrong key, the warning is shown and an existing target is kept.
    int FileDecrypt(const std::filesystem::path &PlaintextFileName,
                    const std::filesystem::path &CiphertextFileName) const;

    // Raw ECB over whole blocks in place, for callers that bring their own
    // framing (and for measuring the paths).
    void encryptBlocks(std::uint8_t *data, std::size_t blocks) const;
    void decryptBlocks(std::uint8_t *data, std::size_t blocks) const;

    struct KeySchedule {
        int rounds = 0;
        // Round keys as FIPS-197 words, then the same bytes in state order.
        std::uint32_t ek[60] = {};
        std::uint32_t dk[60] = {};
        alignas(16) std::uint8_t ekBytes[240] = {};
        alignas(16) std::uint8_t dkBytes[240] = {};
    };

private:
    void show(const std::string &text) const;
    void oneBlock(const Bytes &from, std::size_t at, Bytes &to, std::size_t into, bool encrypt) const;
    void requireKey() const;

    AesPath path_;
    KeySchedule key_;
    MessageSink sink_;
};

} // namespace xq

/*
 * Implements cRijndael over an AES block engine chosen on each call, adding key checks, the two
 * framings and piecewise file work. SetCipherKey expands the key once into key_, and every
 * enciphering path goes through encryptBlocks or decryptBlocks, which refuse to run without a key.
 * Files are read through InputFile and written through ReplacementFile, so the target changes only
 * at commit; leadingPieces streams all but the last piece, which the caller frames and finishes.
 */
#include "cipher/rijndael.h"

#include "cipher/aes_engine.h"
#include "platform/paths.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace xq {
namespace {

// AES block size in bytes; FilePieceSize is a multiple of it, so every piece but the last holds
// whole blocks.
constexpr std::size_t Block = 16;

const aes::Engine &engineFor(AesPath path)
{
    // Asking for AesNi where that engine is absent quietly uses the portable one.
    if (path == AesPath::AesNi && aes::aesNiEngine())
        return *aes::aesNiEngine();
    return aes::portableEngine();
}

[[noreturn]] void throwFileError(const std::string &what, const std::filesystem::path &path)
{
    // Reads errno at the moment of the throw, so callers set it first when the failure did not
    // come from a system call.
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// A file read front to back in pieces.
class InputFile {
public:
    explicit InputFile(const std::filesystem::path &path) : path_(path)
    {
        // Without O_NONBLOCK a pipe would be waited on; only a regular file
        // has an end and a size to encipher.
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd_ < 0 || ::fstat(fd_, &st) != 0)
            throwFileError("cannot read", path);
        // Directories, devices and pipes are refused with EINVAL after the descriptor is closed.
        if (!S_ISREG(st.st_mode)) {
            ::close(fd_);
            errno = EINVAL;
            throw std::system_error(errno, std::generic_category(), path.string() + " is not a regular file");
        }
        size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~InputFile() { ::close(fd_); }
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    std::uint64_t size() const { return size_; }

    // Reads up to n bytes; fewer only at the end of the file.
    std::size_t read(std::uint8_t *buffer, std::size_t n)
    {
        std::size_t done = 0;
        while (done < n) {
            // Loops because a read may return fewer bytes than asked; interrupted reads are
            // retried and zero marks the end.
            const ssize_t got = ::read(fd_, buffer + done, n - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throwFileError("cannot read", path_);
            if (got == 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    void readExactly(std::uint8_t *buffer, std::size_t n)
    {
        // The caller knows the size from fstat, so a short read means the file shrank after it was
        // opened; reported as EIO.
        if (read(buffer, n) != n) {
            errno = EIO;
            throwFileError("file shrank while reading", path_);
        }
    }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// The new content of a file through the programs' one atomic writer: an
// existing file of that name stays as it was until commit(), and a failed or
// abandoned write leaves nothing behind.
class ReplacementFile {
public:
    explicit ReplacementFile(const std::filesystem::path &target)
        : target_(target), file_(QFile::decodeName(QByteArray::fromStdString(target.native())))
    {
    }

    void write(const std::uint8_t *data, std::size_t n)
    {
        if (!file_.write(reinterpret_cast<const char *>(data), static_cast<qint64>(n)))
            fail();
    }

    void commit()
    {
        if (!file_.commit())
            fail();
    }

private:
    [[noreturn]] void fail()
    {
        // Takes the error number from the file object so that throwFileError reports the writer's
        // own error.
        errno = file_.osError();
        throwFileError("cannot write", target_);
    }

    std::filesystem::path target_;
    AtomicFile file_;
};

// Runs every piece before the last through `blocks`, in place in `buffer`;
// returns the size of the last piece (1 to FilePieceSize bytes).
template <typename Blocks>
std::size_t leadingPieces(InputFile &in, ReplacementFile &out, Bytes &buffer, std::uint64_t total, Blocks blocks)
{
    constexpr std::size_t piece = cRijndael::FilePieceSize;
    // Example: total 8,000,016 runs two full pieces and returns 16; total 8,000,000 runs one and
    // returns 4,000,000, so the last piece is never empty.
    for (; total > piece; total -= piece) {
        in.readExactly(buffer.data(), piece);
        blocks(buffer.data(), piece / Block);
        out.write(buffer.data(), piece);
    }
    return static_cast<std::size_t>(total);
}

} // namespace

cRijndael::cRijndael() : path_(aes::aesNiEngine() ? AesPath::AesNi : AesPath::Portable) {}

bool cRijndael::pathAvailable(AesPath path)
{
    return path == AesPath::Portable || aes::aesNiEngine() != nullptr;
}

void cRijndael::setPath(AesPath path)
{
    if (!pathAvailable(path))
        throw std::invalid_argument("this processor has no AES instructions");
    path_ = path;
}

void cRijndael::show(const std::string &text) const
{
    if (sink_)
        sink_(text);
}

void cRijndael::requireKey() const
{
    // rounds starts at 0 in KeySchedule; the check treats that as no key.
    if (key_.rounds == 0)
        throw std::logic_error("cRijndael - no key set");
}

int cRijndael::SetCipherKey(const Bytes &pass, int KeyBits)
{
    if (KeyBits != 128 && KeyBits != 192 && KeyBits != 256)
        throw CipherFailure("cRijndael.SetCipherKey - Illegal KeyBits Value");
    // Both checks run before expandKey, so either refusal leaves the previous key in place.
    if (pass.size() < static_cast<std::size_t>(KeyBits / 8))
        throw std::invalid_argument("cRijndael.SetCipherKey - key shorter than KeyBits");
    aes::expandKey(key_, pass.data(), KeyBits);
    return 0;
}

int cRijndael::SetCipherKeyString(std::string_view PassPhrase, int KeyBits)
{
    Bytes key(32, 0);
    // Phrases longer than 32 bytes are cut; shorter ones are followed by zero bytes.
    std::copy_n(PassPhrase.begin(), std::min<std::size_t>(PassPhrase.size(), key.size()), key.begin());
    return SetCipherKey(key, KeyBits);
}

void cRijndael::encryptBlocks(std::uint8_t *data, std::size_t blocks) const
{
    requireKey();
    engineFor(path_).encrypt(key_, data, blocks);
}

void cRijndael::decryptBlocks(std::uint8_t *data, std::size_t blocks) const
{
    requireKey();
    engineFor(path_).decrypt(key_, data, blocks);
}

void cRijndael::oneBlock(const Bytes &from, std::size_t at, Bytes &to, std::size_t into, bool encrypt) const
{
    // Written as differences so that an offset near the size limit cannot overflow into a passing
    // check.
    if (at > from.size() || from.size() - at < Block || into > to.size() || to.size() - into < Block)
        throw std::out_of_range(encrypt ? "cRijndael.BlockEncrypt - block outside the array"
                                        : "cRijndael.BlockDecrypt - block outside the array");
    // A local copy lets from and to be the same array, even with overlapping offsets.
    std::uint8_t block[Block];
    std::copy_n(from.begin() + at, Block, block);
    if (encrypt)
        encryptBlocks(block, 1);
    else
        decryptBlocks(block, 1);
    std::copy_n(block, Block, to.begin() + into);
}

void cRijndael::BlockEncrypt(const Bytes &plaintext, Bytes &ciphertext, std::size_t p, std::size_t q) const
{
    oneBlock(plaintext, p, ciphertext, q, true);
}

void cRijndael::BlockDecrypt(Bytes &plaintext, const Bytes &ciphertext, std::size_t p, std::size_t q) const
{
    oneBlock(ciphertext, q, plaintext, p, false);
}

int cRijndael::ArrayEncrypt(const Bytes &plaintext, Bytes &ciphertext, bool appendsize) const
{
    requireKey();
    const std::size_t n = plaintext.size();
    // Example: n = 20 gives 32 bytes either way; n = 16 gives 32 with the length field (a whole
    // block of zeros ending in 0) but 16 without; n = 0 gives 16 and 0.
    const std::size_t size = appendsize ? Block * (n / Block + 1) : (n + Block - 1) / Block * Block;
    Bytes out(size, 0); // the arrays may be one and the same
    std::copy(plaintext.begin(), plaintext.end(), out.begin());
    // Written after the copy, into the zero tail; m = 0 says the final block holds no data.
    if (appendsize)
        out.back() = static_cast<std::uint8_t>(n % Block);
    encryptBlocks(out.data(), size / Block);
    ciphertext = std::move(out);
    return 0;
}

int cRijndael::ArrayDecrypt(Bytes &plaintext, const Bytes &ciphertext, bool appendsize) const
{
    requireKey();
    const std::size_t size = ciphertext.size();
    // A framed array is never empty: even no data takes one block.
    if (size % Block != 0 || (appendsize && size == 0)) {
        show("ciphertext size not a multiple of block size");
        return -1;
    }
    Bytes out = ciphertext;
    decryptBlocks(out.data(), size / Block);
    int result = 0;
    if (appendsize) {
        const std::uint8_t m = out.back();
        if (m < Block) {
            // Example: 32 bytes ending in m = 4 keep 16 + 4 = 20 bytes.
            out.resize(size - Block + m);
        } else {
            show("warning - incorrect length field");
            result = 1;
        }
    }
    plaintext = std::move(out);
    return result;
}

int cRijndael::FileEncrypt(const std::filesystem::path &PlaintextFileName,
                           const std::filesystem::path &CiphertextFileName) const
{
    requireKey();
    InputFile in(PlaintextFileName);
    const std::uint64_t n = in.size();
    // Always one block beyond the whole blocks of data: n = 20 gives 32, n = 32 gives 48, n = 0
    // gives 16.
    const std::uint64_t total = Block * (n / Block + 1);
    ReplacementFile out(CiphertextFileName);
    Bytes buffer(static_cast<std::size_t>(std::min<std::uint64_t>(total, FilePieceSize)));
    const std::size_t last =
        leadingPieces(in, out, buffer, total, [this](std::uint8_t *d, std::size_t b) { encryptBlocks(d, b); });
    // The last piece: what is left of the file, zeros, and the length byte.
    std::fill_n(buffer.begin(), last, 0);
    // Reads the data left after the leading pieces: for n = 20, last = 32 and 32 - 16 + 4 = 20
    // bytes are read, bytes 20 to 30 stay zero and byte 31 gets 4.
    in.readExactly(buffer.data(), last - Block + n % Block);
    buffer[last - 1] = static_cast<std::uint8_t>(n % Block);
    encryptBlocks(buffer.data(), last / Block);
    out.write(buffer.data(), last);
    out.commit();
    return 0;
}

int cRijndael::FileDecrypt(const std::filesystem::path &PlaintextFileName,
                           const std::filesystem::path &CiphertextFileName) const
{
    requireKey();
    struct stat st;
    if (::stat(CiphertextFileName.c_str(), &st) != 0)
        throwFileError("cannot read", CiphertextFileName);
    const std::uint64_t length = static_cast<std::uint64_t>(st.st_size);
    if (length == 0 || length % Block != 0) {
        show("File Size Error - ciphertext file not a multiple of block size");
        return 1;
    }
    InputFile in(CiphertextFileName);
    ReplacementFile out(PlaintextFileName);
    Bytes buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, FilePieceSize)));
    std::size_t last =
        leadingPieces(in, out, buffer, length, [this](std::uint8_t *d, std::size_t b) { decryptBlocks(d, b); });
    // The last piece holds at least the final block, which carries the length byte.
    in.readExactly(buffer.data(), last);
    decryptBlocks(buffer.data(), last / Block);
    const std::uint8_t m = buffer[last - 1];
    if (m < Block) {
        // Example: a last piece of 48 bytes ending in 5 writes 32 + 5 = 37 bytes.
        last = last - Block + m;
    } else {
        show("warning - incorrect length field in decrypted file.\nWrong key or keysize?");
        // Garbage from a wrong key must not replace a file that exists; the
        // abandoned replacement leaves it as it was.
        if (std::filesystem::exists(PlaintextFileName))
            return 0;
    }
    // After an impossible length field with no existing target, the last piece is written whole,
    // length block included.
    out.write(buffer.data(), last);
    out.commit();
    return 0;
}

} // namespace xq

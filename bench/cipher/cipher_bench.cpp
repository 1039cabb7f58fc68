// Throughput of the cipher's two block paths, in memory and through files,
// with OpenSSL's AES-128-ECB on the same buffer (and the same file pieces) as
// the anchor. Files go to /dev/shm when it exists, so the figures measure the
// cipher and the piece handling rather than the disk.
#include "cipher/rijndael.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

using xq::AesPath;
using xq::Bytes;
using xq::cRijndael;

// 64 << 20 is 67,108,864 bytes, a multiple of 16, so buffer.size() / 16 in memoryEncrypt covers
// every byte with whole blocks.
constexpr std::size_t FileBytes = 64u << 20;

const Bytes &sample()
{
    // Built once, on the first call, and shared by every benchmark; seeding mt19937 with 1 gives
    // the same bytes on every run, keeping only the low 8 bits of each draw.
    static const Bytes bytes = [] {
        Bytes b(FileBytes);
        std::mt19937 random(1);
        for (auto &x : b)
            x = static_cast<std::uint8_t>(random());
        return b;
    }();
    return bytes;
}

const Bytes &key()
{
    // The same 16 bytes go to cipherOn as a 128-bit key and to OpenSSL's AES-128 init, so both
    // sides encrypt under one key.
    static const Bytes k{0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                         0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
    return k;
}

std::filesystem::path folder()
{
    // Made once per process; the pid in the name keeps parallel runs apart, and "plain" holds
    // sample()'s bytes, so the file benchmarks read exactly what the memory ones encrypt.
    static const std::filesystem::path dir = [] {
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto d = base / ("cipher_bench." + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::ofstream(d / "plain", std::ios::binary)
            .write(reinterpret_cast<const char *>(sample().data()), static_cast<std::streamsize>(sample().size()));
        return d;
    }();
    return dir;
}

cRijndael cipherOn(AesPath path)
{
    cRijndael c;
    c.setPath(path);
    c.SetCipherKey(key(), 128);
    return c;
}

void memoryEncrypt(benchmark::State &state, AesPath path)
{
    // SkipWithError returns void, so returning its call ends the benchmark before any timing when
    // this machine lacks the requested path.
    if (!cRijndael::pathAvailable(path))
        return state.SkipWithError("no AES instructions");
    const cRijndael c = cipherOn(path);
    Bytes buffer = sample();
    for (auto _ : state) {
        // Encrypts in place, so each iteration re-encrypts the previous iteration's output;
        // ClobberMemory keeps those writes from being optimised away.
        c.encryptBlocks(buffer.data(), buffer.size() / 16);
        benchmark::ClobberMemory();
    }
    // Lets the library report bytes per second: iterations × 67,108,864.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}

void memoryOpenSsl(benchmark::State &state)
{
    Bytes buffer = sample();
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key().data(), nullptr);
    // No padding, so each update encrypts exactly the buffer's 16-byte blocks in place, matching
    // what encryptBlocks is given.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    for (auto _ : state) {
        int length = 0;
        EVP_EncryptUpdate(ctx, buffer.data(), &length, buffer.data(), static_cast<int>(buffer.size()));
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}

void fileEncrypt(benchmark::State &state, AesPath path)
{
    if (!cRijndael::pathAvailable(path))
        return state.SkipWithError("no AES instructions");
    const cRijndael c = cipherOn(path);
    const auto dir = folder();
    for (auto _ : state)
        c.FileEncrypt(dir / "plain", dir / "plain.aes");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes));
}

void fileDecrypt(benchmark::State &state, AesPath path)
{
    if (!cRijndael::pathAvailable(path))
        return state.SkipWithError("no AES instructions");
    const cRijndael c = cipherOn(path);
    const auto dir = folder();
    // Encrypted once, before the loop, so the timed iterations only decrypt; every iteration
    // rewrites "back".
    c.FileEncrypt(dir / "plain", dir / "cipher.aes");
    for (auto _ : state)
        c.FileDecrypt(dir / "back", dir / "cipher.aes");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes));
}

// The anchor through files: the same pieces, the same temporary name, flush
// and rename as FileEncrypt, with OpenSSL doing the blocks.
void fileOpenSsl(benchmark::State &state)
{
    const auto dir = folder();
    Bytes buffer(cRijndael::FilePieceSize);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key().data(), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    for (auto _ : state) {
        const int in = ::open((dir / "plain").c_str(), O_RDONLY);
        const int out = ::open((dir / "anchor.tmp").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ssize_t got;
        while ((got = ::read(in, buffer.data(), buffer.size())) > 0) {
            // A short read is rounded up to whole blocks: 100 bytes gives (100 + 15) / 16 * 16 =
            // 112, and the 12 bytes past the read are left over from the previous piece in the
            // buffer.
            const std::size_t whole = (static_cast<std::size_t>(got) + 15) / 16 * 16;
            int length = 0;
            EVP_EncryptUpdate(ctx, buffer.data(), &length, buffer.data(), static_cast<int>(whole));
            if (::write(out, buffer.data(), whole) < 0)
                state.SkipWithError("cannot write");
        }
        ::fsync(out);
        ::close(out);
        ::close(in);
        // Replaces the previous iteration's anchor.aes in one step, so every iteration ends with
        // the same files on disk.
        std::filesystem::rename(dir / "anchor.tmp", dir / "anchor.aes");
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes));
}

BENCHMARK_CAPTURE(memoryEncrypt, AesNi, AesPath::AesNi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(memoryEncrypt, Portable, AesPath::Portable)->Unit(benchmark::kMillisecond);
BENCHMARK(memoryOpenSsl)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fileEncrypt, AesNi, AesPath::AesNi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fileDecrypt, AesNi, AesPath::AesNi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fileEncrypt, Portable, AesPath::Portable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fileDecrypt, Portable, AesPath::Portable)->Unit(benchmark::kMillisecond);
BENCHMARK(fileOpenSsl)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Calling folder() here makes the folder if no benchmark ran, then removes it along with every
    // file the benchmarks wrote.
    std::filesystem::remove_all(folder());
    return 0;
}

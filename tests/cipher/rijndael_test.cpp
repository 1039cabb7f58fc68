/*
 * Tests cRijndael on every implementation path the machine offers: the portable tables always, and
 * AES instructions when the processor has them. Each path is checked against fixed known answers
 * and against OpenSSL's ECB mode without padding, on random keys and data. The array framing is
 * checked next: the optional length field, zero padding, and the messages sent to the class's
 * message sink. The key rules follow, then the file functions across piece boundaries and on wrong
 * keys, missing files and failures. Last come the hex text reader and writer.
 */
#include "cipher/hextext.h"
#include "cipher/rijndael.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <random>

namespace xq {
namespace {

// readHex takes UTF-16 text, so each ASCII character of the literal is widened to one char16_t.
Bytes hex(const char *text)
{
    std::u16string wide(text, text + std::char_traits<char>::length(text));
    return readHex(wide);
}

std::vector<AesPath> availablePaths()
{
    // The portable path is always listed, so the parameterized suite is never empty.
    std::vector<AesPath> paths{AesPath::Portable};
    if (cRijndael::pathAvailable(AesPath::AesNi))
        paths.push_back(AesPath::AesNi);
    return paths;
}

// The suffix names the path in each test name, as in KnownAnswersOfTheStandard/AesNi.
std::string pathName(const testing::TestParamInfo<AesPath> &info)
{
    return info.param == AesPath::AesNi ? "AesNi" : "Portable";
}

} // namespace

// Lets googletest print a failing parameter as words instead of as a raw enum value.
void PrintTo(AesPath path, std::ostream *out)
{
    *out << (path == AesPath::AesNi ? "AES instructions" : "portable tables");
}

namespace {

class EveryPath : public testing::TestWithParam<AesPath> {
protected:
    // Returns a new cipher set to the parameter's path, so no key carries over between vectors.
    cRijndael cipher() const
    {
        cRijndael c;
        c.setPath(GetParam());
        return c;
    }
};

INSTANTIATE_TEST_SUITE_P(Cipher, EveryPath, testing::ValuesIn(availablePaths()), pathName);

TEST_P(EveryPath, KnownAnswersOfTheStandard)
{
    struct Vector {
        int bits;
        const char *key, *plain, *cipher;
    };
    const Vector vectors[] = {
        {128, "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
        {128, "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {192, "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const Vector &v : vectors) {
        SCOPED_TRACE(v.key);
        cRijndael c = cipher();
        EXPECT_EQ(c.SetCipherKey(hex(v.key), v.bits), 0);
        // Offsets into larger arrays, and in place.
        Bytes plain(20, 0xEE), out(40, 0);
        const Bytes block = hex(v.plain);
        std::copy(block.begin(), block.end(), plain.begin() + 3);
        c.BlockEncrypt(plain, out, 3, 17);
        EXPECT_EQ(Bytes(out.begin() + 17, out.begin() + 33), hex(v.cipher));
        Bytes back(16, 0);
        // Decrypting uses the same argument order: the deciphered block lands at offset 0 of back,
        // read from offset 17 of out.
        c.BlockDecrypt(back, out, 0, 17);
        EXPECT_EQ(back, block);
        Bytes same = block;
        // Source and target may be the same buffer.
        c.BlockEncrypt(same, same, 0, 0);
        EXPECT_EQ(same, hex(v.cipher));
    }
}

TEST_P(EveryPath, AgreesWithOpenSslOnRandomKeysAndData)
{
    // A fixed seed for each path keeps every run repeatable.
    std::mt19937 random(GetParam() == AesPath::AesNi ? 7 : 11);
    auto bytes = [&](std::size_t n) {
        Bytes b(n);
        for (auto &x : b)
            x = static_cast<std::uint8_t>(random());
        return b;
    };
    for (int bits : {128, 192, 256}) {
        const EVP_CIPHER *kind = bits == 128 ? EVP_aes_128_ecb() : bits == 192 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
        for (int trial = 0; trial < 20; ++trial) {
            const Bytes key = bytes(bits / 8);
            // Block counts on both sides of the eight blocks done side by side.
            const Bytes data = bytes(16 * (1 + random() % 40));
            cRijndael c = cipher();
            c.SetCipherKey(key, bits);
            Bytes ours;
            c.ArrayEncrypt(data, ours, false);

            Bytes theirs(data.size());
            int length = 0;
            EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
            ASSERT_EQ(EVP_EncryptInit_ex(ctx, kind, nullptr, key.data(), nullptr), 1);
            // With padding off, OpenSSL gives exactly one output block per input block. This
            // matches ArrayEncrypt without a length field on whole blocks.
            EVP_CIPHER_CTX_set_padding(ctx, 0);
            ASSERT_EQ(EVP_EncryptUpdate(ctx, theirs.data(), &length, data.data(), static_cast<int>(data.size())), 1);
            EVP_CIPHER_CTX_free(ctx);
            ASSERT_EQ(static_cast<std::size_t>(length), data.size());
            ASSERT_EQ(ours, theirs) << bits << "-bit key, " << data.size() << " bytes";

            Bytes back;
            // Whole blocks without a length field decipher back to exactly the input, with result
            // 0.
            ASSERT_EQ(c.ArrayDecrypt(back, ours, false), 0);
            ASSERT_EQ(back, data);
        }
    }
}

TEST(Cipher, BothPathsGiveTheSameBytes)
{
    if (!cRijndael::pathAvailable(AesPath::AesNi))
        GTEST_SKIP() << "no AES instructions on this processor";
    Bytes data(16 * 1000);
    std::mt19937 random(3);
    for (auto &x : data)
        x = static_cast<std::uint8_t>(random());
    cRijndael portable, ni;
    portable.setPath(AesPath::Portable);
    ni.setPath(AesPath::AesNi);
    for (cRijndael *c : {&portable, &ni})
        c->SetCipherKeyString("happy photo", 256);
    Bytes a, b;
    // Both paths encrypt 1,000 blocks plus the length field under the same 256-bit key.
    portable.ArrayEncrypt(data, a, true);
    ni.ArrayEncrypt(data, b, true);
    EXPECT_EQ(a, b);
}

// Messages the class shows, kept for the test.
struct Shown {
    std::vector<std::string> texts;
    // The sink keeps a pointer to this Shown, so the Shown must be alive whenever the cipher
    // reports something.
    void attach(cRijndael &c)
    {
        c.setMessageSink([this](const std::string &t) { texts.push_back(t); });
    }
};

TEST(Cipher, FramingSizesAndRoundTrips)
{
    struct Case {
        std::size_t n;
        bool appendsize;
        std::size_t size;
    };
    // With the length field the size rounds n+1 up to whole blocks: 0 or 15 bytes give 16, and 16
    // or 17 give 32. Without it, n itself is rounded up, so 0 bytes give 0 and 17 give 32.
    const Case cases[] = {{0, true, 16}, {15, true, 16}, {16, true, 32}, {17, true, 32},
                          {0, false, 0}, {16, false, 16}, {17, false, 32}};
    cRijndael c;
    c.SetCipherKeyString("happy photo", 128);
    Shown shown;
    shown.attach(c);
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.n << " bytes, appendsize " << k.appendsize);
        Bytes plain(k.n);
        for (std::size_t i = 0; i < k.n; ++i)
            plain[i] = static_cast<std::uint8_t>(i + 1);
        Bytes enciphered;
        EXPECT_EQ(c.ArrayEncrypt(plain, enciphered, k.appendsize), 0);
        EXPECT_EQ(enciphered.size(), k.size);
        Bytes back;
        EXPECT_EQ(c.ArrayDecrypt(back, enciphered, k.appendsize), 0);
        // Without the length field the padding comes back as zero bytes.
        Bytes expected = plain;
        if (!k.appendsize)
            expected.resize(k.size, 0);
        EXPECT_EQ(back, expected);
    }
    EXPECT_TRUE(shown.texts.empty());
}

TEST(Cipher, ArraysOfTheWrongSizeOrKey)
{
    cRijndael c;
    Shown shown;
    shown.attach(c);
    c.SetCipherKeyString("happy photo", 128);

    Bytes plain{1, 2, 3};
    // Seventeen bytes are not whole blocks, and empty input with a length field has no length
    // block. Both return -1, leave plain untouched and report once each.
    EXPECT_EQ(c.ArrayDecrypt(plain, Bytes(17, 0), false), -1);
    EXPECT_EQ(c.ArrayDecrypt(plain, Bytes(), true), -1);
    EXPECT_EQ(plain, (Bytes{1, 2, 3}));
    EXPECT_EQ(shown.texts, std::vector<std::string>(2, "ciphertext size not a multiple of block size"));

    Bytes enciphered;
    // Twenty bytes plus the length field give two blocks.
    c.ArrayEncrypt(Bytes(20, 'x'), enciphered, true);
    int warnings = 0;
    for (int k = 0; k < 16; ++k) {
        cRijndael wrong;
        Shown wrongShown;
        wrongShown.attach(wrong);
        wrong.SetCipherKeyString("wrong " + std::to_string(k), 128);
        Bytes out;
        const int result = wrong.ArrayDecrypt(out, enciphered, true);
        // Result 1 means the deciphered length field could not fit. The warning is sent, and the
        // whole deciphered array of 32 bytes is kept. Result 0 means the field happened to fit, so
        // the output was cut shorter.
        if (result == 1) {
            ++warnings;
            EXPECT_EQ(wrongShown.texts, std::vector<std::string>{"warning - incorrect length field"});
            EXPECT_EQ(out.size(), enciphered.size());
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(wrongShown.texts.empty());
            EXPECT_LT(out.size(), enciphered.size());
        }
    }
    // The length byte of a wrong key is above 15 in 15 of 16 cases.
    EXPECT_GE(warnings, 8);
}

TEST(Cipher, KeyRules)
{
    cRijndael c;
    c.SetCipherKeyString("happy photo", 128);
    Bytes before;
    c.ArrayEncrypt(Bytes(16, 9), before, false);
    try {
        // A 64-bit key is refused with failure number 1 before anything changes, so the same block
        // still enciphers to the same bytes.
        c.SetCipherKey(Bytes(32, 1), 64);
        FAIL() << "64-bit key accepted";
    } catch (const CipherFailure &failure) {
        EXPECT_EQ(failure.number(), 1);
        EXPECT_STREQ(failure.what(), "cRijndael.SetCipherKey - Illegal KeyBits Value");
    }
    Bytes after;
    c.ArrayEncrypt(Bytes(16, 9), after, false);
    EXPECT_EQ(after, before) << "the previous key must stay in force";

    // A long pass phrase is cut to 32 bytes, a short one padded with zeros.
    const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    // The 40-character phrase must act like its first 32 bytes taken as a raw 256-bit key.
    cRijndael phrase, raw;
    phrase.SetCipherKeyString(forty, 256);
    raw.SetCipherKey(Bytes(forty.begin(), forty.begin() + 32), 256);
    Bytes a, b;
    phrase.ArrayEncrypt(Bytes(16, 5), a, false);
    raw.ArrayEncrypt(Bytes(16, 5), b, false);
    EXPECT_EQ(a, b);
    phrase.SetCipherKeyString("abcde", 128);
    // "abcde" under a 128-bit key must act like those five bytes followed by eleven zero bytes.
    raw.SetCipherKey(Bytes{'a', 'b', 'c', 'd', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 128);
    phrase.ArrayEncrypt(Bytes(16, 5), a, false);
    raw.ArrayEncrypt(Bytes(16, 5), b, false);
    EXPECT_EQ(a, b);
}

class CipherFiles : public testing::Test {
protected:
    std::string file(const std::string &name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    static void write(const std::string &path, const Bytes &bytes)
    {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    }
    static Bytes read(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Only files are listed, so a temporary file left next to the outputs shows up in the
    // comparison.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    cRijndael cipher;
    Shown shown;
    void SetUp() override
    {
        cipher.SetCipherKeyString("happy photo", 128);
        shown.attach(cipher);
    }
};

TEST_F(CipherFiles, RoundTripsAcrossPieceBoundaries)
{
    // The sizes cross the piece boundary: exactly one piece gains a 16-byte length block. Two
    // pieces plus 5 bytes round up to two pieces plus one block.
    const std::size_t piece = cRijndael::FilePieceSize;
    struct Case {
        std::size_t n, enciphered;
    };
    const Case cases[] = {{0, 16}, {15, 16}, {16, 32}, {17, 32}, {piece, piece + 16}, {2 * piece + 5, 2 * piece + 16}};
    std::mt19937 random(5);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.n);
        Bytes plain(k.n);
        for (auto &x : plain)
            x = static_cast<std::uint8_t>(random());
        write(file("plain"), plain);
        EXPECT_EQ(cipher.FileEncrypt(file("plain"), file("plain.aes")), 0);
        const Bytes enciphered = read(file("plain.aes"));
        ASSERT_EQ(enciphered.size(), k.enciphered);
        // The same bytes as the array framing with the length field.
        Bytes array;
        cipher.ArrayEncrypt(plain, array, true);
        EXPECT_EQ(enciphered, array);
        EXPECT_EQ(cipher.FileDecrypt(file("back"), file("plain.aes")), 0);
        EXPECT_EQ(read(file("back")), plain);
    }
    EXPECT_TRUE(shown.texts.empty());
    EXPECT_EQ(entries(), (QStringList{"back", "plain", "plain.aes"})) << "no temporary file may stay behind";
}

TEST_F(CipherFiles, RefusesCiphertextOfTheWrongSize)
{
    write(file("old"), Bytes{'o', 'l', 'd'});
    // An empty file and a 20-byte file are both refused with result 1. The existing target "old"
    // is not touched.
    for (std::size_t size : {0, 20}) {
        write(file("odd.aes"), Bytes(size, 1));
        EXPECT_EQ(cipher.FileDecrypt(file("old"), file("odd.aes")), 1);
    }
    EXPECT_EQ(shown.texts,
              std::vector<std::string>(2, "File Size Error - ciphertext file not a multiple of block size"));
    EXPECT_EQ(read(file("old")), (Bytes{'o', 'l', 'd'}));
}

// A new target gets every deciphered byte; an existing one is not replaced
// by what a wrong key gives.
TEST_F(CipherFiles, WrongKeyWarnsAndKeepsAnExistingTarget)
{
    // Forty bytes plus the length field give 48 enciphered bytes.
    write(file("plain"), Bytes(40, 'x'));
    cipher.FileEncrypt(file("plain"), file("plain.aes"));
    // A key whose last deciphered byte is out of range; about 15 in 16 are.
    for (int k = 0;; ++k) {
        ASSERT_LT(k, 64);
        cRijndael wrong;
        Shown wrongShown;
        wrongShown.attach(wrong);
        wrong.SetCipherKeyString("wrong " + std::to_string(k), 128);
        // The target is removed first, so this run writes a new file.
        std::filesystem::remove(file("back"));
        // A wrong key still returns 0; the only sign of it is the warning.
        EXPECT_EQ(wrong.FileDecrypt(file("back"), file("plain.aes")), 0);
        if (!wrongShown.texts.empty()) {
            EXPECT_EQ(wrongShown.texts, std::vector<std::string>{"warning - incorrect length field in decrypted "
                                                                 "file.\nWrong key or keysize?"});
            EXPECT_EQ(read(file("back")).size(), 48u);
            write(file("back"), Bytes{'g', 'o', 'o', 'd'});
            // This time the target exists, and it must keep its bytes instead of taking the wrong
            // key's output.
            EXPECT_EQ(wrong.FileDecrypt(file("back"), file("plain.aes")), 0);
            EXPECT_EQ(read(file("back")), (Bytes{'g', 'o', 'o', 'd'}));
            EXPECT_EQ(entries(), (QStringList{"back", "plain", "plain.aes"}));
            break;
        }
    }
}

TEST_F(CipherFiles, FailureLeavesTheTargetAsItWas)
{
    write(file("target.aes"), Bytes{'k', 'e', 'e', 'p'});
    // A missing source throws std::system_error in both directions, and the existing target keeps
    // its bytes.
    EXPECT_THROW(cipher.FileEncrypt(file("missing"), file("target.aes")), std::system_error);
    EXPECT_THROW(cipher.FileDecrypt(file("target.aes"), file("missing")), std::system_error);
    EXPECT_EQ(read(file("target.aes")), (Bytes{'k', 'e', 'e', 'p'}));
    // A target in a folder that does not exist also throws, and no partial or temporary file is
    // left.
    EXPECT_THROW(cipher.FileEncrypt(file("target.aes"), file("no/such/folder/x.aes")), std::system_error);
    EXPECT_EQ(entries(), QStringList{"target.aes"});

    // A successful run replaces the old content, even in place.
    write(file("doc"), Bytes(100, 'd'));
    // Source and target are the same path. The 100 bytes plus the length field round up to 112,
    // and decrypting in place gives back the 100 bytes.
    cipher.FileEncrypt(file("doc"), file("doc"));
    EXPECT_EQ(read(file("doc")).size(), 112u);
    cipher.FileDecrypt(file("doc"), file("doc"));
    EXPECT_EQ(read(file("doc")), Bytes(100, 'd'));
}

TEST(HexText, ReadingSkipsWhatIsNotADigit)
{
    struct Case {
        std::u16string text;
        Bytes bytes;
    };
    const Case cases[] = {
        {u"00ff7A", {0x00, 0xFF, 0x7A}},
        {u"0 0\r\nF-f:7a", {0x00, 0xFF, 0x7A}},
        {u"abc", {0xAB}},              // an unpaired last digit is dropped
        {u"xyz \t\r\n", {}},           // nothing to read: not hex
        {u"G0g1", {0x01}},             // letters past F are skipped
        {u"\u4E30\u0141", {0x0A}},     // judged by the low 8 bits: '0' and 'A'
    };
    for (const Case &k : cases)
        EXPECT_EQ(readHex(k.text), k.bytes);
}

TEST(HexText, WritingGroupsBlocks)
{
    // Builds 16 copies of one byte's two digits, which is one full group.
    auto times16 = [](const std::string &pair) {
        std::string s;
        for (int i = 0; i < 16; ++i)
            s += pair;
        return s;
    };
    // Seventeen bytes give one group of 16, two spaces, then the last byte alone.
    EXPECT_EQ(writeHex(Bytes(17, 0xAB), 16), times16("AB") + "  AB");
    EXPECT_EQ(writeHex(Bytes(32, 0x0c), 16), times16("0C") + "  " + times16("0C"));
    // A group size of 0 writes all the digits with no separators.
    EXPECT_EQ(writeHex(Bytes{0x01, 0xfe}, 0), "01FE");
    EXPECT_EQ(writeHex(Bytes(), 16), "");
}

} // namespace
} // namespace xq

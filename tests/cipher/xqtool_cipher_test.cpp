// The cipher commands of xqtool, run as a user runs them.
#include "testsupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using xq::test::ToolRun;

// Output without its line end.
ToolRun xqtool(const QStringList &args)
{
    QProcess process;
    // The tool is run with only the given arguments, and its output is trimmed. A run that ends
    // with exit code 1 reports on the error stream.
    ToolRun run = xq::test::runXqtool(process, args, {}, 60000);
    run.out = run.out.trimmed();
    return run;
}

TEST(XqtoolCipher, SingleBlocksOnRawKeys)
{
    const QString key = "000102030405060708090a0b0c0d0e0f1011121314151617";
    // aes-ecb takes the key size in bits, a hex key and hex data, and prints the result in
    // capitals.
    EXPECT_EQ(xqtool({"aes-ecb", "192", key, "00112233445566778899aabbccddeeff"}).out,
              "DDA97CA4864CDFE06EAF70A0EC0D7191");
    EXPECT_EQ(xqtool({"aes-ecb", "192", key, "DDA97CA4864CDFE06EAF70A0EC0D7191", "--decrypt"}).out,
              "00112233445566778899AABBCCDDEEFF");
    // Two data bytes are not a whole block, so the class's own message comes back with exit code
    // 1.
    const ToolRun odd = xqtool({"aes-ecb", "128", key, "0011", "--decrypt"});
    EXPECT_EQ(odd.exitCode, 1);
    EXPECT_TRUE(odd.err.contains("ciphertext size not a multiple of block size"));
    const ToolRun bits = xqtool({"aes-ecb", "64", key, "00"});
    EXPECT_EQ(bits.exitCode, 1);
    EXPECT_TRUE(bits.err.contains("cRijndael.SetCipherKey - Illegal KeyBits Value"));
    // Too few arguments end with exit code 2, apart from the 1 given for refused input.
    EXPECT_EQ(xqtool({"aes-ecb", "128"}).exitCode, 2);

    // Keys and data that are not whole hex bytes, or a key too short, are
    // refused with their own reason, never read leniently.
    const struct {
        QStringList args;
        const char *reason;
    } refused[] = {
        {{"aes-ecb", "128", "not a hex key at all, not one", "00"}, "KEYHEX must be hex digits"},
        {{"aes-ecb", "128", "000102030405060708090a0b0c0d0e0", "00"}, "KEYHEX must be hex digits"},
        {{"aes-ecb", "256", "000102030405060708090a0b0c0d0e0f", "00"}, "KEYHEX holds only 128 bits, BITS asks for 256"},
        {{"aes-ecb", "128", key, "0g"}, "HEXDATA must be hex digits"},
        {{"aes-ecb", "128", key, "001"}, "HEXDATA must be hex digits"},
    };
    for (const auto &c : refused) {
        const ToolRun run = xqtool(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.reason;
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.reason))) << run.err.toStdString();
        // A refused run prints nothing on standard output.
        EXPECT_TRUE(run.out.isEmpty()) << c.reason;
    }
}

TEST(XqtoolCipher, FilesAndHexText)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.txt"), enciphered = dir.filePath("plain.txt.aes"),
                  back = dir.filePath("back.txt");
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1000, 'p'));
    f.close();
    // The 1,000 bytes plus the length field round up to 1,008.
    EXPECT_EQ(xqtool({"aes-encrypt-file", "256", "pass word", plain, enciphered}).exitCode, 0);
    EXPECT_EQ(QFileInfo(enciphered).size(), 1008);
    EXPECT_EQ(xqtool({"aes-decrypt-file", "256", "pass word", enciphered, back}).exitCode, 0);
    EXPECT_EQ(QFileInfo(back).size(), 1000);

    // Wrong keys: most give an impossible length field; the first that does
    // must fail the command with the class's message.
    bool warned = false;
    // At most eight wrong keys are tried. The first run that exits with 1 must carry the class's
    // wrong-key message.
    for (int k = 0; k < 8 && !warned; ++k) {
        const ToolRun wrong = xqtool({"aes-decrypt-file", "256", QString("wrong %1").arg(k), enciphered, back});
        warned = wrong.exitCode == 1;
        if (warned) {
            EXPECT_TRUE(wrong.err.contains("warning - incorrect length field in decrypted file.\nWrong key or keysize?"));
        }
    }
    EXPECT_TRUE(warned);
    // The plain 1,000-byte file is not whole 16-byte blocks, so it cannot be deciphered.
    const ToolRun size = xqtool({"aes-decrypt-file", "128", "pass word", plain, back});
    EXPECT_EQ(size.exitCode, 1);
    EXPECT_TRUE(size.err.contains("File Size Error - ciphertext file not a multiple of block size"));

    const ToolRun hex = xqtool({"hex-encrypt", "128", "happy photo", QString::fromUtf8("精彩瞬间 留住美好")});
    // The hex text shows two groups, so the enciphered text is two blocks. It deciphers back to
    // the same characters.
    EXPECT_EQ(hex.out, "C2B92F07A750963F95B81AE1C5821639  FC63E6DB41D660DE9F44B9EEEEA7A2AA");
    EXPECT_EQ(xqtool({"hex-decrypt", "128", "happy photo", hex.out}).out, QString::fromUtf8("精彩瞬间 留住美好"));
    EXPECT_EQ(xqtool({"hex-decrypt", "128", "happy photo", "zz"}).exitCode, 1);
}

} // namespace

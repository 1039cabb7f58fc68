// Cipher commands: single ECB runs on raw keys, whole files with the length
// field, and the hex text of the cipher screen.
#include "cipher/ciphertext.h"
#include "cipher/hextext.h"
#include "cipher/rijndael.h"
#include "tool/commands.h"

#include <QFile>
#include <cctype>
#include <cstdio>
#include <optional>

namespace xq::tool {
namespace {

// Runs `work` on a cipher whose messages go to standard error. A message or
// a failure makes the command fail; `work` returns the class's result.
template <typename Work> int withCipher(Work work)
{
    cRijndael cipher;
    bool warned = false;
    cipher.setMessageSink([&warned](const std::string &text) {
        std::fprintf(stderr, "xqtool: %s\n", text.c_str());
        warned = true;
    });
    try {
        const int result = work(cipher);
        return warned || result != 0 ? 1 : 0;
    } catch (const std::exception &failure) {
        return fail(QString::fromLocal8Bit(failure.what()));
    }
}

void print(const QString &text)
{
    std::printf("%s\n", text.toLocal8Bit().constData());
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The key rule of files and texts: the pass phrase's bytes, cut or padded
// to 32, of which BITS / 8 are used.
void setPassPhrase(cRijndael &cipher, const QString &bits, const QString &passPhrase)
{
    const Bytes bytes = ansiBytes(passPhrase);
    cipher.SetCipherKeyString(std::string(bytes.begin(), bytes.end()), bits.toInt());
}

int aesEcb(const QStringList &args);
int encryptFile(const QStringList &args);
int decryptFile(const QStringList &args);
int hexEncrypt(const QStringList &args);
int hexDecrypt(const QStringList &args);

const Command AesEcb{"aes-ecb", "aes-ecb BITS KEYHEX HEXDATA [--decrypt]", aesEcb};
const Command EncryptFile{"aes-encrypt-file", "aes-encrypt-file BITS PASSPHRASE IN OUT", encryptFile};
const Command DecryptFile{"aes-decrypt-file", "aes-decrypt-file BITS PASSPHRASE IN OUT", decryptFile};
const Command HexEncrypt{"hex-encrypt", "hex-encrypt BITS PASSPHRASE TEXT", hexEncrypt};
const Command HexDecrypt{"hex-decrypt", "hex-decrypt BITS PASSPHRASE HEXTEXT", hexDecrypt};

// KEYHEX and HEXDATA: hex digits only, two to a byte. The screen's lenient
// reading (skip anything else) would turn a typo into a different key.
std::optional<Bytes> strictHex(const QString &text)
{
    if (text.isEmpty() || text.size() % 2 != 0)
        return std::nullopt;
    for (const QChar c : text)
        if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7f)
            return std::nullopt;
    return hexBytes(text);
}

int aesEcb(const QStringList &args)
{
    const bool decrypt = args.size() == 4 && args[3] == QLatin1String("--decrypt");
    if (args.size() != 3 && !decrypt)
        return usage(AesEcb);
    const auto key = strictHex(args[1]);
    if (!key)
        return fail(QStringLiteral("KEYHEX must be hex digits, two for each byte: %1").arg(args[1]));
    const int bits = args[0].toInt();
    if ((bits == 128 || bits == 192 || bits == 256) && key->size() * 8 < std::size_t(bits))
        return fail(QStringLiteral("KEYHEX holds only %1 bits, BITS asks for %2").arg(key->size() * 8).arg(bits));
    const auto data = strictHex(args[2]);
    if (!data)
        return fail(QStringLiteral("HEXDATA must be hex digits, two for each byte"));
    return withCipher([&](cRijndael &cipher) {
        cipher.SetCipherKey(*key, bits);
        Bytes out;
        const int result = decrypt ? cipher.ArrayDecrypt(out, *data, false) : cipher.ArrayEncrypt(*data, out, false);
        if (result == 0)
            print(hexText(out, 0));
        return result;
    });
}

int fileCommand(const Command &command, const QStringList &args, bool decrypt)
{
    if (args.size() != 4)
        return usage(command);
    return withCipher([&](cRijndael &cipher) {
        setPassPhrase(cipher, args[0], args[1]);
        return decrypt ? cipher.FileDecrypt(nativePath(args[3]), nativePath(args[2]))
                       : cipher.FileEncrypt(nativePath(args[2]), nativePath(args[3]));
    });
}

int encryptFile(const QStringList &args)
{
    return fileCommand(EncryptFile, args, false);
}

int decryptFile(const QStringList &args)
{
    return fileCommand(DecryptFile, args, true);
}

// The cipher screen's text in its starting state: pass phrase as text, no
// length field, hex in groups of one block.
int hexEncrypt(const QStringList &args)
{
    if (args.size() != 3)
        return usage(HexEncrypt);
    return withCipher([&](cRijndael &cipher) {
        setPassPhrase(cipher, args[0], args[1]);
        Bytes out;
        cipher.ArrayEncrypt(ansiBytes(args[2]), out, false);
        print(hexText(out, 16));
        return 0;
    });
}

int hexDecrypt(const QStringList &args)
{
    if (args.size() != 3)
        return usage(HexDecrypt);
    const Bytes data = hexBytes(args[2]);
    if (data.empty())
        return fail(QStringLiteral("Text not Hex data"));
    return withCipher([&](cRijndael &cipher) {
        setPassPhrase(cipher, args[0], args[1]);
        Bytes out;
        const int result = cipher.ArrayDecrypt(out, data, false);
        if (result == 0)
            print(ansiText(out));
        return result;
    });
}

} // namespace

std::vector<Command> cipherCommands()
{
    return {AesEcb, EncryptFile, DecryptFile, HexEncrypt, HexDecrypt};
}

} // namespace xq::tool

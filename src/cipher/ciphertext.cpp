/*
 * Converts between Qt strings and the cipher's byte arrays: GB18030 text bytes, hex text through
 * readHex and writeHex, and key bytes built from a pass phrase.
 */
#include "cipher/ciphertext.h"

#include "cipher/hextext.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace xq {

Bytes ansiBytes(const QString &text)
{
    QStringEncoder encoder("GB18030");
    const QByteArray bytes = encoder.encode(text);
    return Bytes(bytes.begin(), bytes.end());
}

QString ansiText(const Bytes &bytes)
{
    // Stops at the first zero byte, or at the end when there is none.
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    QStringDecoder decoder("GB18030");
    return decoder.decode(QByteArrayView(bytes.data(), end - bytes.begin()));
}

Bytes hexBytes(const QString &text)
{
    return readHex(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                       static_cast<std::size_t>(text.size())));
}

QString hexText(const Bytes &bytes, std::size_t groupBytes)
{
    return QString::fromStdString(writeHex(bytes, groupBytes));
}

Bytes cipherKeyBytes(const QString &passPhrase, int keyBits, bool hexPassPhrase)
{
    if (hexPassPhrase) {
        Bytes key = hexBytes(passPhrase);
        // Example: 32 hex digits give 16 bytes, which are used only for a 128-bit key; for 192
        // bits the phrase's own text bytes are used instead.
        if (key.size() * 8 == static_cast<std::size_t>(keyBits))
            return key;
    }
    Bytes key = ansiBytes(passPhrase);
    key.resize(32, 0);
    return key;
}

} // namespace xq

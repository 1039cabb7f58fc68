#include "imaging/bmpformat.h"

#include <QtEndian>

namespace xq::detail {

namespace {

void put16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

void put32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

} // namespace

QByteArray bitmapHeaders(int width, int height, int bitsPerPixel, int imageSize, int paletteBytes)
{
    constexpr int headersSize = 14 + 40;
    QByteArray bytes(headersSize, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    const int pixelOffset = headersSize + paletteBytes;
    put32(bytes, 2, quint32(qint64(pixelOffset) + imageSize)); // file size
    put32(bytes, 10, quint32(pixelOffset));
    put32(bytes, 14, 40);                     // information header size
    put32(bytes, 18, quint32(width));
    put32(bytes, 22, quint32(height));            // positive: bottom row first
    put16(bytes, 26, 1);                      // planes
    put16(bytes, 28, quint16(bitsPerPixel));
    put32(bytes, 34, quint32(imageSize));
    // Compression, resolutions and colour counts stay 0.
    return bytes;
}

} // namespace xq::detail

/*
 * Writes the two headers that open every bitmap file made elsewhere, and checks whether a file has
 * the plain 24-bit layout whose rows can be copied without a decoder. Both sides use the same
 * fixed byte offsets into one 54-byte header block, always little-endian.
 */
#include "imaging/bmpformat.h"

#include <QtEndian>

namespace xq::detail {

namespace {

// File header plus information header: the pixel offset of a file with no colour table, and the
// smallest file plainBitmap24 will look at.
constexpr int kHeadersSize = 14 + 40;

void put16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

void put32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

} // namespace

QByteArray bitmapHeaders(int width, int height, int bitsPerPixel, int imageSize, int paletteBytes,
                         int dotsPerMeterX, int dotsPerMeterY)
{
    QByteArray bytes(kHeadersSize, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    const int pixelOffset = kHeadersSize + paletteBytes;
    // The sum is made in 64 bits before it is narrowed to the 32-bit field.
    put32(bytes, 2, quint32(qint64(pixelOffset) + imageSize)); // file size
    put32(bytes, 10, quint32(pixelOffset));
    put32(bytes, 14, 40);                     // information header size
    put32(bytes, 18, quint32(width));
    put32(bytes, 22, quint32(height));            // positive: bottom row first
    put16(bytes, 26, 1);                      // planes
    put16(bytes, 28, quint16(bitsPerPixel));
    put32(bytes, 34, quint32(imageSize));
    put32(bytes, 38, quint32(dotsPerMeterX));
    put32(bytes, 42, quint32(dotsPerMeterY));
    // Compression and colour counts stay 0.
    return bytes;
}

bool plainBitmap24(const QByteArray &file, Bitmap24Rows &rows)
{
    if (file.size() < kHeadersSize || !file.startsWith("BM"))
        return false;
    const auto *d = reinterpret_cast<const uchar *>(file.constData());
    const qint64 width = qFromLittleEndian<qint32>(d + 18);
    const qint64 height = qFromLittleEndian<qint32>(d + 22);
    // Offset 10 must be exactly 54, so the rows follow the headers with no colour table between
    // them, and offset 30, the compression, must be 0.
    if (qFromLittleEndian<quint32>(d + 10) != quint32(kHeadersSize) || qFromLittleEndian<quint32>(d + 14) != 40
        || qFromLittleEndian<quint16>(d + 26) != 1 || qFromLittleEndian<quint16>(d + 28) != 24
        || qFromLittleEndian<quint32>(d + 30) != 0 || width <= 0 || height <= 0)
        return false;
    // 64-bit arithmetic: a hostile header cannot overflow the test that the
    // rows it promises are really in the file.
    const qint64 rowBytes = (width * 24 + 31) / 32 * 4;
    // Dividing the bytes after the headers by the height, instead of multiplying, gives the same
    // integer test without a product: width 3 gives 12-byte rows, so 2 rows need at least 24 bytes
    // after the headers.
    if (rowBytes > (file.size() - kHeadersSize) / height)
        return false;
    rows = {int(width), int(height), int(rowBytes), kHeadersSize};
    return true;
}

} // namespace xq::detail

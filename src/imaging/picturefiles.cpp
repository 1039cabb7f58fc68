/*
 * Reads picture files into QImage or ClsDIB surfaces and writes 256-colour bitmaps. Every reader
 * takes the bytes through readPictureFileBytes and decodes them with readPicture, which accepts
 * five formats only and refuses data whose end is missing. Frame pictures may be stored with a
 * three-byte marker in front and bytes 10 to 100 inverted; readFramePictureBytes undoes this and
 * passes unmarked files on as they are. LoadFrameDIB copies plain 24-bit bitmaps row by row into
 * the surface and decodes any other picture. Bitmap writing uses one fixed palette built on first
 * use.
 */
#include "imaging/picturefiles.h"

#include "imaging/bmpformat.h"
#include "imaging/clsdib.h"
#include "imaging/resample.h"
#include "platform/paths.h"
#include "platform/regularfile.h"

#include <QBuffer>
#include <QFileDevice>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace xq {

namespace {

constexpr char kMarker[] = "lqm";
constexpr int kMarkerSize = 3;
// Bytes 10 to 100 of the stored picture are kept inverted.
constexpr int kFirstInverted = 10;
constexpr int kLastInverted = 100;
// Marker plus bytes 0 to 100 of the picture, 104 bytes: the least a marked file must hold for
// every inverted index to exist.
constexpr int kScrambledMinimum = kMarkerSize + kLastInverted + 1;
constexpr int kFileHeaderSize = 14;

bool failWith(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Its own inverse: applied twice it gives the bytes back, so scrambling and unscrambling share it.
// The caller must make sure index 100 exists.
void invertScrambledRange(QByteArray &picture)
{
    for (int i = kFirstInverted; i <= kLastInverted; ++i)
        picture[i] = char(~uchar(picture[i]));
}

// Whether the pixel rows a bitmap header promises are all there. Other
// readers fill a short bitmap up silently; compressed rows cannot be
// counted and are left to the reader.
bool bitmapComplete(const QByteArray &data)
{
    // 26 bytes reach the bit count at offset 24 of a 12-byte header; longer headers need 34 bytes
    // to reach the compression at offset 30.
    if (data.size() < 26)
        return false;
    const auto *d = reinterpret_cast<const uchar *>(data.constData());
    const qint64 pixelOffset = qFromLittleEndian<quint32>(d + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(d + 14);
    qint64 width, height;
    int bits;
    // A 12-byte header holds 16-bit width and height; the others hold 32-bit ones where a negative
    // height means top row first, hence the absolute value.
    if (headerSize == 12) {
        width = qFromLittleEndian<quint16>(d + 18);
        height = qFromLittleEndian<quint16>(d + 20);
        bits = qFromLittleEndian<quint16>(d + 24);
    } else {
        if (data.size() < 34)
            return false;
        const quint32 compression = qFromLittleEndian<quint32>(d + 30);
        if (compression != 0 && compression != 3 && compression != 6)
            return true;
        width = qFromLittleEndian<qint32>(d + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(d + 22)));
        bits = qFromLittleEndian<quint16>(d + 28);
    }
    // The same padded row length the written files use. A height of 0 promises no rows and passes;
    // the division avoids multiplying by a height taken from the file.
    const qint64 rowBytes = ((width * bits + 31) / 32) * 4;
    return width >= 0 && pixelOffset <= data.size()
           && (height == 0 || rowBytes <= (data.size() - pixelOffset) / height);
}

// Whether an encoded picture reaches its end marker: the readers accept
// pictures cut short and fill in the missing part.
bool pictureComplete(const QByteArray &format, const QByteArray &data)
{
    if (format == "bmp")
        return bitmapComplete(data);
    // When either marker is missing lastIndexOf gives -1, so data with no end marker, or with
    // neither marker, fails the test.
    if (format == "jpeg") // the end-of-image marker follows the last scan
        return data.lastIndexOf("\xff\xd9") > data.lastIndexOf("\xff\xda");
    // Only checks that the chunk name occurs somewhere in the data.
    if (format == "png")
        return data.contains("IEND");
    return true;
}

bool readPicture(const QByteArray &data, QImage &target, QString *error, const QString &what)
{
    // format() is judged from the buffer's content, as there is no file name, so the bytes alone
    // decide the format.
    static const std::array<QByteArray, 5> formats = {"bmp", "jpeg", "gif", "png", "ico"};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (std::find(formats.begin(), formats.end(), format) == formats.end())
        return failWith(error, QStringLiteral("%1 is not a BMP, JPEG, GIF, PNG or ICO picture").arg(what));
    if (!pictureComplete(format, data))
        return failWith(error, QStringLiteral("%1 is cut short").arg(what));
    QImage picture;
    if (!reader.read(&picture))
        return failWith(error, QStringLiteral("%1: %2").arg(what, reader.errorString()));
    target = std::move(picture);
    return true;
}

// Nearest level of one channel; a value halfway between two levels takes the
// lower one. Gives the level's number.
template <std::size_t N>
std::array<uchar, 256> nearestLevels(const std::array<int, N> &levels, int scale)
{
    std::array<uchar, 256> table{};
    for (int v = 0; v < 256; ++v) {
        std::size_t best = 0;
        // Strict less-than keeps the earlier, lower level on a tie: with levels 0 and 64, value 32
        // takes level 0.
        for (std::size_t n = 1; n < N; ++n)
            if (std::abs(v - levels[n]) < std::abs(v - levels[best]))
                best = n;
        // The level number is multiplied by scale so that the three channel tables can be added
        // straight into one palette index.
        table[v] = uchar(best * scale);
    }
    return table;
}

struct Palette256 {
    std::array<uchar, 256> red, green, blue; // palette index part per channel value
    QByteArray entries;                      // 1024 bytes: blue, green, red, 0
};

const Palette256 &palette256()
{
    // Built by a function-local static, which the language initialises only once, even when
    // several threads get here first.
    static const Palette256 palette = [] {
        const std::array<int, 8> redGreen = {0, 32, 64, 96, 128, 160, 192, 255};
        const std::array<int, 4> blue = {0, 64, 128, 255};
        // Red takes the top three bits of an index (scale 32), green the next three (scale 4),
        // blue the low two; 8 x 8 x 4 levels fill exactly 256 entries.
        Palette256 p{nearestLevels(redGreen, 32), nearestLevels(redGreen, 4),
                     nearestLevels(blue, 1), QByteArray(1024, '\0')};
        // Entry n splits its index the same way, so it holds the levels chosen for it: n = 204 is
        // red level 6, green 3, blue 0, that is red 192, green 96, blue 0.
        for (int n = 0; n < 256; ++n) {
            p.entries[4 * n] = char(blue[n & 3]);
            p.entries[4 * n + 1] = char(redGreen[(n >> 2) & 7]);
            p.entries[4 * n + 2] = char(redGreen[n >> 5]);
        }
        return p;
    }();
    return palette;
}

} // namespace

bool readPictureFileBytes(const QString &fileName, QByteArray &bytes, QString *error, qint64 maxBytes)
{
    QByteArray content;
    if (!readRegularFile(fileName, maxBytes, content, error))
        return false;
    // An empty file fails here even though it was read, so the decoders never see zero bytes.
    if (content.isEmpty())
        return failWith(error, QStringLiteral("%1 is empty").arg(fileName));
    bytes = std::move(content);
    return true;
}

bool loadPicture(QImage &target, const QString &fileName, QString *error)
{
    QByteArray bytes;
    return readPictureFileBytes(fileName, bytes, error) && readPicture(bytes, target, error, fileName);
}

bool loadPictureData(QImage &target, const QByteArray &data, QString *error)
{
    return readPicture(data, target, error, QStringLiteral("the picture"));
}

QByteArray scrambleFramePicture(const QByteArray &plainFile)
{
    // The plain file needs bytes 0 to 100, that is 101 bytes, for every inverted index to exist;
    // shorter input gives empty bytes.
    if (plainFile.size() < kScrambledMinimum - kMarkerSize)
        return {};
    QByteArray picture = plainFile;
    invertScrambledRange(picture);
    return QByteArray(kMarker, kMarkerSize) + picture;
}

QByteArray unscrambleFramePicture(const QByteArray &scrambledFile)
{
    // Empty for a short file and for one without the marker alike, so an empty result does not
    // tell which.
    if (scrambledFile.size() < kScrambledMinimum || !scrambledFile.startsWith(kMarker))
        return {};
    QByteArray picture = scrambledFile.mid(kMarkerSize);
    invertScrambledRange(picture);
    return picture;
}

bool readFramePictureBytes(const QString &fileName, QByteArray &picture, QString *error, qint64 maxBytes)
{
    QByteArray bytes;
    if (!readPictureFileBytes(fileName, bytes, error, maxBytes))
        return false;
    // A file without the marker is taken as an ordinary picture, so frames may be stored either
    // way.
    if (!bytes.startsWith(kMarker)) {
        picture = std::move(bytes);
        return true;
    }
    // A marked file too short to hold every inverted byte is refused with its own message here.
    if (bytes.size() < kScrambledMinimum)
        return failWith(error, QStringLiteral("%1 is a scrambled picture cut short").arg(fileName));
    picture = unscrambleFramePicture(bytes);
    return true;
}

bool LoadFramePicture(QImage &target, const QString &fileName, QString *error)
{
    QByteArray bytes;
    return readFramePictureBytes(fileName, bytes, error) && readPicture(bytes, target, error, fileName);
}

bool LoadFrameDIB(ClsDIB &surface, const QString &fileName, QString *error)
{
    QByteArray bytes;
    if (!readFramePictureBytes(fileName, bytes, error, MaxShotFileBytes))
        return false;
    detail::Bitmap24Rows rows;
    // Only the exact layout plainBitmap24 accepts is copied directly; any other picture is decoded
    // and handed to DIBFromPicture with a depth of 24.
    if (!detail::plainBitmap24(bytes, rows)) {
        QImage picture;
        if (!readPicture(bytes, picture, error, fileName))
            return false;
        if (!DIBFromPicture(surface, QString(), picture, true, 24))
            return failWith(error, QStringLiteral("%1: no memory for its pixels").arg(fileName));
        return true;
    }
    // The file's rows are already the surface's: bottom row first, blue,
    // green, red. Only the pixels are taken; the surface's filler is 0.
    const char *in = bytes.constData() + rows.pixelOffset;
    // Copies 3 x width bytes per row and leaves the file's own filler behind; CreateFilled zeroes
    // the surface's filler after each call, and plainBitmap24 has checked that every row lies
    // inside the file.
    const auto copyRow = [&](int r, uint8_t *row) {
        std::memcpy(row, in + qsizetype(r) * rows.rowBytes, std::size_t(3) * std::size_t(rows.width));
    };
    if (!surface.CreateFilled(rows.width, rows.height, 24, copyRow))
        return failWith(error, QStringLiteral("%1: no memory for its pixels").arg(fileName));
    return true;
}

namespace {

bool loadRepairedBitmap(QImage &target, const QString &fileName, qint64 maxBytes, QString *error)
{
    QByteArray bytes;
    if (!readPictureFileBytes(fileName, bytes, error, maxBytes))
        return false;
    if (bytes.size() < kFileHeaderSize)
        return failWith(error, QStringLiteral("%1 is too short for a bitmap").arg(fileName));
    // The repaired copy is decoded in memory: no scratch file that two
    // programs sharing the folder could fight over, or a full disk could spoil.
    bytes[0] = 'B';
    bytes[1] = 'M';
    return readPicture(bytes, target, error, fileName);
}

} // namespace

// The same repair and decoding as LoadShotPicture; only the size limit differs.
bool LoadBitmapFile(QImage &target, const QString &fileName, QString *error)
{
    return loadRepairedBitmap(target, fileName, MaxPictureFileBytes, error);
}

bool LoadShotPicture(QImage &target, const QString &fileName, QString *error)
{
    return loadRepairedBitmap(target, fileName, MaxShotFileBytes, error);
}

QByteArray bitmap256Bytes(const QImage &picture)
{
    if (picture.isNull())
        return {};
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return {};
    const int width = rgb.width();
    const int height = rgb.height();
    // Eight-bit rows padded up to a multiple of 4 bytes: width 5 gives 8.
    const int rowBytes = (width + 3) & ~3;
    const qint64 imageSize = qint64(rowBytes) * height;
    // 1078 is the 54 header bytes plus the 1024-byte palette, so the whole file size fits an int.
    if (imageSize > INT_MAX - 1078)
        return {};
    const Palette256 &palette = palette256();
    QByteArray bytes = detail::bitmapHeaders(width, height, 8, int(imageSize), 1024);
    bytes += palette.entries;
    const qsizetype pixelOffset = bytes.size();
    // The resize zeroes every byte, so the filler at the end of each row stays 0 while the loop
    // writes only the first width bytes.
    bytes.resize(pixelOffset + imageSize, '\0');
    for (int r = 0; r < height; ++r) {
        // File row r is picture row height-1-r, so the rows are written bottom row first, as the
        // positive height in the header declares.
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(height - 1 - r));
        auto *out = reinterpret_cast<uchar *>(bytes.data() + pixelOffset + qsizetype(r) * rowBytes);
        for (int x = 0; x < width; ++x) {
            const QRgb c = in[x];
            // The three table values add up to the palette index: colour (200, 100, 30) gives 192
            // + 12 + 0 = 204.
            out[x] = palette.red[qRed(c)] + palette.green[qGreen(c)] + palette.blue[qBlue(c)];
        }
    }
    return bytes;
}

int Save256ColorBitmap(const QImage &picture, const QString &fileName, QString *error)
{
    const QByteArray bytes = bitmap256Bytes(picture);
    if (bytes.isEmpty()) {
        failWith(error, QStringLiteral("%1: no picture to write").arg(fileName));
        // No bytes gives QFileDevice's read error code, a failed write its write error code, and
        // success 0.
        return QFileDevice::ReadError;
    }
    return writeFileAtomically(fileName, bytes, error) ? 0 : QFileDevice::WriteError;
}

} // namespace xq

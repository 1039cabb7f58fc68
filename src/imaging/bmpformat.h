#pragma once
#include <QByteArray>

namespace xq::detail {

// The 54 bytes that open every bitmap file we write: the 14-byte file header
// and the 40-byte information header, all numbers little-endian. Rows are
// stored bottom row first (positive height), uncompressed, with
// `paletteBytes` of colour table between the headers and the rows. The
// resolution is in pixels per metre; 0 leaves it unstated.
QByteArray bitmapHeaders(int width, int height, int bitsPerPixel, int imageSize, int paletteBytes,
                         int dotsPerMeterX = 0, int dotsPerMeterY = 0);

// Where the pixel rows of a plain 24-bit bitmap file lie: rows of
// `rowBytes` (a multiple of 4), bottom row first, from `pixelOffset`.
struct Bitmap24Rows {
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    int pixelOffset = 0;
};

// Whether `file` is a bitmap laid out as the studio writes its shots: a
// 40-byte information header, one plane, 24 bits, uncompressed, a positive
// height (bottom row first), the rows right after the headers and every one
// of them inside the file. Only then is `rows` filled; its sizes are bounded
// by the file's own length, so they may be allocated as they are.
bool plainBitmap24(const QByteArray &file, Bitmap24Rows &rows);

} // namespace xq::detail

#pragma once
#include <QByteArray>

namespace xq::detail {

// The 54 bytes that open every bitmap file we write: the 14-byte file header
// and the 40-byte information header, all numbers little-endian. Rows are
// stored bottom row first (positive height), uncompressed, with
// `paletteBytes` of colour table between the headers and the rows.
QByteArray bitmapHeaders(int width, int height, int bitsPerPixel, int imageSize, int paletteBytes);

} // namespace xq::detail

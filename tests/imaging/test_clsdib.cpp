/*
 * Tests ClsDIB, a surface of pixel rows padded to four bytes, through its row-length arithmetic,
 * refused and oversized Create calls, Free and Cls, CreateFilled, the bitmap bytes written by
 * SaveBMP and bmpFileBytes, and drawing through a QPainter with PutTo and PutToEx. Most tests
 * build their surface with gradientSurface, which stores x in blue and the memory row in green, so
 * any pixel read back from a file or a painted QImage shows which byte position it came from. In
 * the saved file and in drawn output alike, memory row 0 is the bottom row of the picture.
 */
#include "imaging/clsdib.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using xq::ClsDIB;

namespace {

// Reads an unsigned 32-bit little-endian header field at a byte offset; nothing checks that offset
// + 4 lies inside the array.
quint32 le32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// Same as le32, for 16-bit fields such as planes and bit depth.
quint16 le16(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// A 24-bit surface whose pixel (x, memory row r) is (blue x, green r, red 200).
ClsDIB gradientSurface(int width, int height)
{
    ClsDIB s;
    EXPECT_TRUE(s.Create(width, height, 24, false));
    // Green holds r truncated to 8 bits, so pixels stay distinguishable only while the surface has
    // at most 256 rows and 256 columns.
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) {
            // memoryRow(r) points at row r in storage order; 3 * x steps over 24-bit pixels stored
            // blue, green, red.
            uint8_t *p = s.memoryRow(r) + 3 * x;
            p[0] = uint8_t(x);
            p[1] = uint8_t(r);
            p[2] = 200;
        }
    return s;
}

} // namespace

// One expectation for WidthBytes: width in pixels, bits per pixel, and the padded row length in
// bytes.
struct RowCase {
    int width, bits, widthBytes;
};

class ClsDIBRowLength : public testing::TestWithParam<RowCase> {};

TEST_P(ClsDIBRowLength, RowsArePaddedToFourBytes)
{
    const RowCase c = GetParam();
    ClsDIB s;
    ASSERT_TRUE(s.Create(c.width, 3, c.bits, true));
    EXPECT_EQ(s.WidthBytes(), c.widthBytes);
    EXPECT_EQ(s.DataSize(), c.widthBytes * 3);
    EXPECT_EQ(s.ColorBit(), c.bits);
}

// Row length is the row's bits rounded up to whole bytes, then up to a multiple of four: 5 px at
// 24 bits is 15 bytes, padded to 16; 33 px at 1 bit is 5 bytes, padded to 8; 9 px at 4 bits is 5
// bytes, padded to 8; 3 px at 16 bits is 6, padded to 8.
INSTANTIATE_TEST_SUITE_P(Depths, ClsDIBRowLength,
                         testing::Values(RowCase{1, 24, 4}, RowCase{3, 24, 12}, RowCase{5, 24, 16},
                                         RowCase{33, 1, 8}, RowCase{32, 1, 4}, RowCase{9, 4, 8},
                                         RowCase{5, 8, 8}, RowCase{3, 16, 8}, RowCase{3, 32, 12}),
                         [](const testing::TestParamInfo<RowCase> &info) {
                             // Names each instance like 33px1bit, so a failing depth can be
                             // identified in test output.
                             return std::to_string(info.param.width) + "px" + std::to_string(info.param.bits) + "bit";
                         });

TEST(ClsDIB, RefusedCreateKeepsTheBitmap)
{
    ClsDIB s = gradientSurface(3, 2);
    const uint8_t *data = s.DataPtr();
    const std::vector<uint8_t> before(data, data + s.DataSize());
    // Zero or negative sides and the depths 12 and 0 must make Create fail without touching the
    // surface: the same data pointer, width, depth and bytes survive each attempt.
    for (auto [w, h, bits] : {std::tuple{0, 2, 24}, {2, 0, 24}, {-4, 2, 24}, {2, 2, 12}, {2, 2, 0}}) {
        EXPECT_FALSE(s.Create(w, h, bits, true)) << w << "x" << h << "x" << bits;
        EXPECT_EQ(s.DataPtr(), data);
        EXPECT_EQ(s.Width(), 3);
        EXPECT_EQ(s.ColorBit(), 24);
        EXPECT_EQ(std::vector<uint8_t>(s.DataPtr(), s.DataPtr() + s.DataSize()), before);
    }
}

TEST(ClsDIB, FreeEmptiesButKeepsRowLength)
{
    ClsDIB s;
    EXPECT_EQ(s.DataPtr(), nullptr);
    ASSERT_TRUE(s.Create(5, 4, 24, false));
    s.Free();
    EXPECT_EQ(s.DataPtr(), nullptr);
    EXPECT_EQ(s.Width(), 0);
    EXPECT_EQ(s.Height(), 0);
    EXPECT_EQ(s.DataSize(), 0);
    EXPECT_EQ(s.ColorBit(), 0);
    // Free clears the sizes but leaves WidthBytes at the last row length (5 px at 24 bits: 15
    // bytes padded to 16), even after a second Free.
    EXPECT_EQ(s.WidthBytes(), 16);
    s.Free();
    EXPECT_EQ(s.WidthBytes(), 16);
    s.Cls(); // harmless on an empty surface
}

TEST(ClsDIB, ClsZeroesEveryByte)
{
    ClsDIB s = gradientSurface(3, 3);
    s.Cls();
    // The check spans DataSize, so Cls must also clear filler: 3 px at 24 bits gives 12-byte rows,
    // 3 bytes of which are filler.
    EXPECT_TRUE(std::all_of(s.DataPtr(), s.DataPtr() + s.DataSize(), [](uint8_t b) { return b == 0; }));
}

// A surface made without zeroing shows what its rows were given and zero
// filler, even in memory just given back with other bytes in it.
TEST(ClsDIB, CreateFilledShowsTheWrittenRowsAndZeroFiller)
{
    // pixelBytes is a row's pixel bytes before padding: 5 px at 24 bits is 15, 7 px at 8 bits is
    // 7, and 9 px at 4 bits is 4.5, rounded up to 5.
    for (auto [width, bits, pixelBytes] : {std::tuple{5, 24, 15}, {7, 8, 7}, {9, 4, 5}}) {
        ClsDIB s;
        ASSERT_TRUE(s.Create(width, 6, bits));
        // Filling with 0xab before Free means a reused allocation would show 0xab in the filler if
        // CreateFilled left it unset.
        std::memset(s.DataPtr(), 0xab, std::size_t(s.DataSize()));
        s.Free();
        std::vector<int> written;
        // The binding is copied into the capture because C++17 lambdas cannot capture structured
        // bindings; the callback writes only the pixel bytes of each row.
        ASSERT_TRUE(s.CreateFilled(width, 6, bits, [&, pixelBytes = pixelBytes](int r, uint8_t *row) {
            written.push_back(r);
            std::memset(row, 0x10 + r, std::size_t(pixelBytes));
        }));
        // The callback runs once per memory row, in increasing order.
        EXPECT_EQ(written, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        for (int r = 0; r < 6; ++r) {
            const uint8_t *row = s.memoryRow(r);
            // Expected row: pixelBytes copies of 0x10 + r, then zeros up to WidthBytes.
            std::vector<uint8_t> expected(std::size_t(s.WidthBytes()), 0);
            std::fill_n(expected.begin(), pixelBytes, uint8_t(0x10 + r));
            EXPECT_EQ(std::vector<uint8_t>(row, row + s.WidthBytes()), expected) << bits << " bits, row " << r;
        }
    }
}

TEST(ClsDIB, HugeSurfaceIsRefusedAndLeavesTheObjectEmpty)
{
    ClsDIB s = gradientSurface(2, 2);
    // 100000 x 100000 pixels at 4 bytes is 40 billion bytes; unlike the argument errors above,
    // this refusal drops the old 2 x 2 bitmap.
    EXPECT_FALSE(s.Create(100000, 100000, 32, false));
    EXPECT_EQ(s.DataPtr(), nullptr);
}

TEST(ClsDIB, SaveBMPWritesTheBitmapLayout)
{
    QTemporaryDir dir;
    ClsDIB s = gradientSurface(2, 2);
    const QString path = dir.filePath("s.bmp");
    ASSERT_TRUE(s.SaveBMP(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray b = file.readAll();
    // 70 bytes: a 14-byte file header and a 40-byte info header (so pixels start at 54), then two
    // rows of 6 pixel bytes, each padded to 8.
    ASSERT_EQ(b.size(), 70);
    EXPECT_EQ(b.left(2), "BM");
    EXPECT_EQ(le32(b, 2), 70u);
    EXPECT_EQ(le32(b, 6), 0u);
    EXPECT_EQ(le32(b, 10), 54u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 2u);
    EXPECT_EQ(le32(b, 22), 2u);
    // One plane at 24 bits, no compression at 30, and an image size at 34 of 16, the padded row
    // length times two rows.
    EXPECT_EQ(le16(b, 26), 1);
    EXPECT_EQ(le16(b, 28), 24);
    EXPECT_EQ(le32(b, 30), 0u);
    EXPECT_EQ(le32(b, 34), 16u);
    // The horizontal and vertical resolutions and the two colour counts, offsets 38 to 53, are all
    // zero.
    for (int offset = 38; offset < 54; offset += 4)
        EXPECT_EQ(le32(b, offset), 0u);
    // Bottom row first: memory row 0, then row 1, each 6 pixel bytes + 2 filler.
    const QByteArray rows("\x00\x00\xc8\x01\x00\xc8\x00\x00"
                          "\x00\x01\xc8\x01\x01\xc8\x00\x00", 16);
    EXPECT_EQ(b.mid(54), rows);

    // Any bitmap reader sees the bottom row of memory at the bottom.
    const QImage read(path);
    ASSERT_EQ(read.size(), QSize(2, 2));
    // File pixel (1, 1), the lower row, is memory row 0: blue 1 from x, green 0, red 200.
    EXPECT_EQ(read.pixel(1, 1), qRgb(200, 0, 1));
    EXPECT_EQ(read.pixel(1, 0), qRgb(200, 1, 1));
}

TEST(ClsDIB, SaveBMPOfAPaletteSurfaceCarriesTheColourTable)
{
    ClsDIB s;
    ASSERT_TRUE(s.Create(3, 2, 8, true));
    const QByteArray b = s.bmpFileBytes();
    // An 8-bit surface carries 256 table entries of 4 bytes, so pixels start at 54 + 1024 = 1078;
    // 3 px at 8 bits pads to 4 bytes, so two rows add 8.
    EXPECT_EQ(le32(b, 10), 1078u);
    EXPECT_EQ(b.size(), 1078 + 8);
    EXPECT_EQ(le32(b, 2), 1086u);
    // The colour table of a freshly created 8-bit surface is all zero bytes.
    EXPECT_EQ(b.mid(54, 1024), QByteArray(1024, '\0'));
}

TEST(ClsDIB, FailedSaveBMPLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.bmp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old contents");
    file.close();
    ClsDIB empty;
    // Saving an empty surface fails, and the existing file keeps its bytes.
    EXPECT_FALSE(empty.SaveBMP(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old contents");
    // A path whose folders do not exist also makes SaveBMP return false.
    EXPECT_FALSE(gradientSurface(2, 2).SaveBMP(dir.filePath("missing/folder/x.bmp")));
}

TEST(ClsDIB, PutToDrawsTopDownAndCountsTheSourceFromTheBottom)
{
    ClsDIB s = gradientSurface(4, 4);
    QImage target(6, 6, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        // With no position arguments the whole surface is drawn at (0, 0) at its own size.
        EXPECT_TRUE(s.PutTo(p));
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.pixel(x, y), qRgb(200, 3 - y, x));
    EXPECT_EQ(target.pixel(4, 0), qRgb(255, 255, 255));

    // A 2 x 2 rectangle whose lower-left corner is (1, 0): the bottom rows.
    target.fill(Qt::white);
    {
        QPainter p(&target);
        // Destination x, y, width and height, then a source corner counted from the bottom row:
        // source (1, 0) takes columns 1 and 2 of memory rows 0 and 1, drawn top-down from (2, 3).
        EXPECT_TRUE(s.PutTo(p, 2, 3, 2, 2, 1, 0));
        EXPECT_FALSE(s.PutTo(p, 0, 0, 2, 2, 10, 10)); // nothing to copy
        EXPECT_FALSE(ClsDIB().PutTo(p));
    }
    EXPECT_EQ(target.pixel(2, 3), qRgb(200, 1, 1));
    EXPECT_EQ(target.pixel(3, 4), qRgb(200, 0, 2));
    // Column 1, left of the destination rectangle, stays white.
    EXPECT_EQ(target.pixel(1, 3), qRgb(255, 255, 255));
}

TEST(ClsDIB, PutToExStretches)
{
    ClsDIB s = gradientSurface(2, 2);
    QImage target(4, 4, QImage::Format_RGB32);
    {
        QPainter p(&target);
        // The 2 x 2 surface is scaled to 4 x 4, so each source pixel covers a 2 x 2 block; a zero
        // destination width is refused.
        EXPECT_TRUE(s.PutToEx(p, 0, 0, 4, 4));
        EXPECT_FALSE(s.PutToEx(p, 0, 0, 0, 4));
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(200, 1, 0));
    EXPECT_EQ(target.pixel(1, 1), qRgb(200, 1, 0));
    EXPECT_EQ(target.pixel(3, 3), qRgb(200, 0, 1));
}

TEST(ClsDIB, OtherDepthsDraw)
{
    ClsDIB s;
    // At 16 bits a pixel is two little-endian bytes: byte 0 is the low byte of pixel 0, and byte 3
    // is the high byte of pixel 1.
    ASSERT_TRUE(s.Create(2, 1, 16, true));
    s.DataPtr()[0] = 0x1f; // blue 31 in 5-5-5
    s.DataPtr()[3] = 0x7c; // red 31
    // Each 5-bit channel at 31 comes out as 255.
    EXPECT_EQ(s.toImage().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(s.toImage().pixel(1, 0), qRgb(255, 0, 0));
    // Calling Create again with another depth replaces the 16-bit surface.
    ASSERT_TRUE(s.Create(2, 1, 8, true));
    s.DataPtr()[1] = 7; // every colour-table entry is black
    EXPECT_EQ(s.toImage().pixel(1, 0), qRgb(0, 0, 0));
}

#pragma once
#include <QImage>
#include <QPainter>
#include <QString>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace xq {

// A raw pixel surface laid out like a device-independent bitmap: rows are
// WidthBytes() apart (a multiple of 4), the first row in memory is the
// BOTTOM row of the picture, and a 24-bit pixel is the three bytes blue,
// green, red. Resampling works on DataPtr() directly; PutTo()/PutToEx()
// draw the surface through a QPainter.
//
// An object holds at most one bitmap; it is empty while DataPtr() is null.
// Depths 1, 4, 8, 16, 24 and 32 bits are accepted. Surfaces of 8 bits and
// fewer carry a colour table of 256 zero entries (so they draw black);
// 16 bits is 5-5-5, 32 bits is blue, green, red and one unused byte.
class ClsDIB {
public:
    // Passed for a width or height of PutTo()/PutToEx(): use the surface's own.
    static constexpr int UseSurfaceSize = INT_MIN;

    ClsDIB() = default;
    ~ClsDIB() { Free(); }
    ClsDIB(const ClsDIB &) = delete;
    ClsDIB &operator=(const ClsDIB &) = delete;
    ClsDIB(ClsDIB &&other) noexcept;
    ClsDIB &operator=(ClsDIB &&other) noexcept;

    // Makes a Width x Height surface of CBit bits per pixel; ClsMap zeroes
    // the pixels. A non-positive size or an unsupported depth returns false
    // and keeps the present bitmap; otherwise the present bitmap is freed
    // first, and the object stays empty if the memory cannot be had.
    bool Create(int Width, int Height, int CBit, bool ClsMap = false);
    // Makes the surface as Create() does, but instead of zeroing it first
    // calls fillRow(r, row) to write the pixel bytes of each memory row r
    // (bottom row first); the row's filler bytes are zeroed here. For
    // surfaces whose every pixel is written at once, so that the memory is
    // touched once.
    template <typename FillRow>
    bool CreateFilled(int Width, int Height, int CBit, FillRow fillRow)
    {
        if (!allocate(Width, Height, CBit))
            return false;
        const std::size_t pixelBytes = (std::size_t(Width) * std::size_t(CBit) + 7) / 8;
        for (int r = 0; r < Height; ++r) {
            uint8_t *row = memoryRow(r);
            fillRow(r, row);
            std::memset(row + pixelBytes, 0, std::size_t(widthBytes_) - pixelBytes);
        }
        return true;
    }
    // Releases the bitmap. WidthBytes() keeps its last value.
    void Free();
    // Zeroes all DataSize() bytes (black for 16, 24 and 32 bits).
    void Cls();

    // Copies the surface one to one into `dest` at (x, y): a rectangle of
    // nWidth x nHeight pixels whose LOWER-left corner in the surface is
    // (srcX, srcY). False when empty or when nothing is copied.
    bool PutTo(QPainter &dest, int x = 0, int y = 0, int nWidth = UseSurfaceSize,
               int nHeight = UseSurfaceSize, int srcX = 0, int srcY = 0) const;
    // Stretches the source rectangle (lower-left corner srcX, srcY) onto the
    // destination rectangle with the composition mode `rop` (the stand-in
    // for a raster operation). The painter's SmoothPixmapTransform hint is the
    // stretch mode. False when empty or when either rectangle is empty.
    bool PutToEx(QPainter &dest, int x = 0, int y = 0, int nWidth = UseSurfaceSize,
                 int nHeight = UseSurfaceSize, int srcX = 0, int srcY = 0,
                 int nSrcWidth = UseSurfaceSize, int nSrcHeight = UseSurfaceSize,
                 QPainter::CompositionMode rop = QPainter::CompositionMode_Source) const;

    // Writes the surface as a bitmap file: 14-byte file header, 40-byte
    // information header, the colour table for 8 bits and fewer, then the rows
    // bottom row first with their filler bytes. False when empty or when the
    // file cannot be written; an existing file is then left as it was and
    // *error (when given) says why.
    bool SaveBMP(const QString &FileName, QString *error = nullptr) const;
    // The same bytes SaveBMP() writes (empty for an empty surface).
    QByteArray bmpFileBytes() const;

    // The surface as a top-down picture (Format_RGB32); null when empty.
    // This is what PutTo() draws.
    QImage toImage() const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int WidthBytes() const { return widthBytes_; }
    int DataSize() const { return dataSize_; }
    int ColorBit() const { return colorBit_; }
    uint8_t *DataPtr() { return pixels_.get(); }
    const uint8_t *DataPtr() const { return pixels_.get(); }
    bool isEmpty() const { return !pixels_; }

    // Bytes of one row counted from the bottom of the picture (memory order).
    uint8_t *memoryRow(int r) { return pixels_.get() + std::size_t(r) * std::size_t(widthBytes_); }
    const uint8_t *memoryRow(int r) const
    {
        return pixels_.get() + std::size_t(r) * std::size_t(widthBytes_);
    }

    // Row length in bytes for a width and depth; -1 when it would not fit an int.
    static int rowBytes(int Width, int CBit);

private:
    // Create() without touching the new memory.
    bool allocate(int Width, int Height, int CBit);

    int width_ = 0;
    int height_ = 0;
    int widthBytes_ = 0;
    int dataSize_ = 0;
    int colorBit_ = 0;
    std::unique_ptr<uint8_t[]> pixels_;
};

} // namespace xq

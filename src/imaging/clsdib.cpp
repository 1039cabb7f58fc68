#include "imaging/clsdib.h"

#include "imaging/bmpformat.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace xq {

namespace {

bool supportedDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Bytes of colour table a surface of this depth carries in its file.
int paletteBytes(int bits)
{
    return bits <= 8 ? 4 << bits : 0;
}

// Expands a 5-bit channel to 8 bits.
int expand5(int v)
{
    return (v << 3) | (v >> 2);
}

// A width or height argument of PutTo/PutToEx: UseSurfaceSize means `own`.
int orOwn(int value, int own)
{
    return value == ClsDIB::UseSurfaceSize ? own : value;
}

} // namespace

ClsDIB::ClsDIB(ClsDIB &&other) noexcept
{
    *this = std::move(other);
}

ClsDIB &ClsDIB::operator=(ClsDIB &&other) noexcept
{
    if (this != &other) {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        widthBytes_ = other.widthBytes_;
        dataSize_ = std::exchange(other.dataSize_, 0);
        colorBit_ = std::exchange(other.colorBit_, 0);
        pixels_ = std::move(other.pixels_);
    }
    return *this;
}

int ClsDIB::rowBytes(int Width, int CBit)
{
    // Whole bytes per row, padded up to a multiple of 4; for 8 bits and more
    // this is Width x bytes-per-pixel padded the same way.
    const qint64 bytes = ((qint64(Width) * CBit + 31) / 32) * 4;
    return bytes > INT_MAX ? -1 : int(bytes);
}

bool ClsDIB::allocate(int Width, int Height, int CBit)
{
    if (Width <= 0 || Height <= 0 || !supportedDepth(CBit))
        return false;
    Free();
    widthBytes_ = rowBytes(Width, CBit);
    const qint64 size = qint64(widthBytes_) * Height;
    if (widthBytes_ < 0 || size > INT_MAX)
        return false;
    pixels_.reset(new (std::nothrow) uint8_t[std::size_t(size)]);
    if (!pixels_)
        return false;
    width_ = Width;
    height_ = Height;
    colorBit_ = CBit;
    dataSize_ = int(size);
    return true;
}

bool ClsDIB::Create(int Width, int Height, int CBit, bool ClsMap)
{
    // Every new surface starts zeroed (ClsMap asks for no more), so row
    // filler bytes are always 0.
    (void)ClsMap;
    if (!allocate(Width, Height, CBit))
        return false;
    Cls();
    return true;
}

void ClsDIB::Free()
{
    if (isEmpty())
        return;
    pixels_.reset();
    width_ = height_ = dataSize_ = colorBit_ = 0;
}

void ClsDIB::Cls()
{
    if (!isEmpty())
        std::memset(pixels_.get(), 0, std::size_t(dataSize_));
}

QImage ClsDIB::toImage() const
{
    if (isEmpty())
        return {};
    QImage image(width_, height_, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < height_; ++y) {
        const uint8_t *p = memoryRow(height_ - 1 - y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        switch (colorBit_) {
        case 32:
        case 24: {
            const int step = colorBit_ / 8;
            for (int x = 0; x < width_; ++x, p += step)
                out[x] = qRgb(p[2], p[1], p[0]);
            break;
        }
        case 16:
            for (int x = 0; x < width_; ++x, p += 2) {
                const int v = p[0] | (p[1] << 8);
                out[x] = qRgb(expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31));
            }
            break;
        default:
            // Palette surfaces: every entry of the colour table is black.
            std::fill(out, out + width_, qRgb(0, 0, 0));
            break;
        }
    }
    return image;
}

bool ClsDIB::PutTo(QPainter &dest, int x, int y, int nWidth, int nHeight, int srcX, int srcY) const
{
    if (isEmpty())
        return false;
    nWidth = orOwn(nWidth, width_);
    nHeight = orOwn(nHeight, height_);
    if (nWidth <= 0 || nHeight <= 0)
        return false;
    // (srcX, srcY) is the lower-left corner counted from the bottom row.
    const int top = height_ - srcY - nHeight;
    const QRect wanted(srcX, top, nWidth, nHeight);
    const QRect copied = wanted & QRect(0, 0, width_, height_);
    if (copied.isEmpty())
        return false;
    dest.drawImage(QPoint(x + copied.left() - srcX, y + copied.top() - top), toImage(), copied);
    return true;
}

bool ClsDIB::PutToEx(QPainter &dest, int x, int y, int nWidth, int nHeight, int srcX, int srcY,
                     int nSrcWidth, int nSrcHeight, QPainter::CompositionMode rop) const
{
    if (isEmpty())
        return false;
    nWidth = orOwn(nWidth, width_);
    nHeight = orOwn(nHeight, height_);
    nSrcWidth = orOwn(nSrcWidth, width_);
    nSrcHeight = orOwn(nSrcHeight, height_);
    if (nWidth == 0 || nHeight == 0 || nSrcWidth == 0 || nSrcHeight == 0)
        return false;
    const QRectF source(srcX, height_ - srcY - nSrcHeight, nSrcWidth, nSrcHeight);
    dest.save();
    dest.setCompositionMode(rop);
    dest.drawImage(QRectF(x, y, nWidth, nHeight), toImage(), source);
    dest.restore();
    return true;
}

QByteArray ClsDIB::bmpFileBytes() const
{
    if (isEmpty())
        return {};
    QByteArray bytes = detail::bitmapHeaders(width_, height_, colorBit_, dataSize_,
                                             paletteBytes(colorBit_));
    // The colour table of a palette surface holds zero entries only.
    bytes.append(paletteBytes(colorBit_), '\0');
    bytes.append(reinterpret_cast<const char *>(pixels_.get()), dataSize_);
    return bytes;
}

bool ClsDIB::SaveBMP(const QString &FileName, QString *error) const
{
    if (isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: the surface is empty").arg(FileName);
        return false;
    }
    return writeFileAtomically(FileName, bmpFileBytes(), error);
}

} // namespace xq

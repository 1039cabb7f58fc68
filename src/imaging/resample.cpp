#include "imaging/resample.h"

#include "imaging/picturefiles.h"
#include "imaging/resamplekernels.h"
#include "platform/paths.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xq {

namespace detail {

std::vector<int> nearestAxis(int sourceSize, int size)
{
    std::vector<int> index(std::size_t(size), 0);
    for (int k = 0; k < size; ++k)
        index[k] = int((qint64(sourceSize - 1) * k) / (size - 1));
    return index;
}

AxisMap fractionalAxis(int sourceSize, int size)
{
    AxisMap map{std::vector<int>(std::size_t(size)), std::vector<float>(std::size_t(size))};
    for (int k = 0; k < size; ++k) {
        const double u = double(sourceSize - 1) * k / (size - 1);
        const int whole = int(u);
        map.index[k] = whole;
        map.fraction[k] = float(u) - float(whole);
    }
    return map;
}

namespace {

// One channel of a 24-bit source pixel; x and r are clamped into the source.
struct SourcePixels {
    const ClsDIB &s;
    float at(int x, int r, int channel) const
    {
        x = std::clamp(x, 0, s.Width() - 1);
        r = std::clamp(r, 0, s.Height() - 1);
        return float(s.memoryRow(r)[3 * x + channel]);
    }
};

// The four cubic weights of a fraction f: k(1 + f), k(f), k(1 - f), k(2 - f).
std::array<float, 4> cubicWeights(float f)
{
    return {cubicKernel(1.0f + f), cubicKernel(f), cubicKernel(1.0f - f), cubicKernel(2.0f - f)};
}

void resampleNearest(ClsDIB &destination, const ClsDIB &source)
{
    const int dw = destination.Width(), dh = destination.Height();
    const std::vector<int> xs = nearestAxis(source.Width(), dw);
    const std::vector<int> ys = nearestAxis(source.Height(), dh);
    for (int i = 0; i < dh; ++i) {
        uint8_t *out = destination.memoryRow(i);
        if (i > 0 && ys[i] == ys[i - 1]) {
            // The same source row again: copy the row just made, filler included.
            std::memcpy(out, destination.memoryRow(i - 1), std::size_t(destination.WidthBytes()));
            continue;
        }
        const uint8_t *in = source.memoryRow(ys[i]);
        for (int j = 0; j < dw; ++j)
            std::memcpy(out + 3 * j, in + 3 * xs[j], 3);
    }
}

} // namespace

void resampleReference(int method, ClsDIB &destination, const ClsDIB &source)
{
    if (method == NearestNeighbour) {
        resampleNearest(destination, source);
        return;
    }
    const int dw = destination.Width(), dh = destination.Height();
    const int sw = source.Width(), sh = source.Height();
    const AxisMap xs = fractionalAxis(sw, dw);
    const AxisMap ys = fractionalAxis(sh, dh);
    const SourcePixels P{source};
    for (int i = 0; i < dh; ++i) {
        uint8_t *out = destination.memoryRow(i);
        const int r0 = ys.index[i];
        const float fy = ys.fraction[i];
        for (int j = 0; j < dw; ++j) {
            const int x0 = xs.index[j];
            const float fx = xs.fraction[j];
            for (int c = 0; c < 3; ++c) {
                float value;
                if (method == Bilinear) {
                    // P(x + 1) and P(r + 1) clamp to the last column and row.
                    const float gx = 1.0f - fx, gy = 1.0f - fy;
                    value = (P.at(x0, r0 + 1, c) * gx + P.at(x0 + 1, r0 + 1, c) * fx) * fy
                            + (P.at(x0 + 1, r0, c) * fx + P.at(x0, r0, c) * gx) * gy;
                } else {
                    const std::array<float, 4> wy = cubicWeights(fy), wx = cubicWeights(fx);
                    float columns[4];
                    for (int q = 0; q < 4; ++q) {
                        const int cq = x0 - 1 + q;
                        columns[q] = wy[0] * P.at(cq, r0 - 1, c) + wy[1] * P.at(cq, r0, c)
                                     + wy[2] * P.at(cq, r0 + 1, c) + wy[3] * P.at(cq, r0 + 2, c);
                    }
                    value = wx[0] * columns[0] + wx[1] * columns[1] + wx[2] * columns[2]
                            + wx[3] * columns[3];
                }
                out[3 * j + c] = toByte(value);
            }
        }
    }
}

namespace {

// Floats kept free after the row buffers for the vector loops, which load a
// run of eight floats past a value's source or store a spare lane.
constexpr int kSlack = 16;

// Per destination value e = 3j + channel: where its source column starts in
// a row of floats (counted in floats), for the row passes.
std::vector<int> columnStarts(const AxisMap &xs)
{
    std::vector<int> at(xs.index.size() * 3);
    for (std::size_t j = 0; j < xs.index.size(); ++j)
        for (int c = 0; c < 3; ++c)
            at[3 * j + c] = 3 * xs.index[j] + c;
    return at;
}

// A per-column value repeated for the three channels.
std::vector<float> perValue(const std::vector<float> &perColumn)
{
    std::vector<float> values(perColumn.size() * 3);
    for (std::size_t j = 0; j < perColumn.size(); ++j)
        std::fill_n(values.begin() + 3 * j, 3, perColumn[j]);
    return values;
}

// The mapping of both axes and the column look-up table, made once per call.
struct Plan {
    int dw, dh, sw, sh, n; // n: bytes of pixels in a destination row
    AxisMap xs, ys;
    std::vector<int> at;
    Plan(int width, int height, const ClsDIB &source)
        : dw(width), dh(height), sw(source.Width()), sh(source.Height()), n(3 * dw),
          xs(fractionalAxis(sw, dw)), ys(fractionalAxis(sh, dh)), at(columnStarts(xs))
    {
    }
};

// Bilinear in two passes. The horizontal sum of a source row,
// P(x0) * (1 - fx) + P(x1) * fx, does not depend on the destination row, so
// each needed source row is summed once and kept; the two terms of the
// written formula are the same sums (float addition commutes exactly).
//
// The picture is resampled to the size of `place` and written into `canvas`
// at place's corner (rows counted from the top), only where it lies inside
// the canvas: the columns and rows outside are never computed, and each value
// made is the one the whole picture has there.
void resampleBilinear(ClsDIB &canvas, const QRect &place, const ClsDIB &source, const Kernels &k)
{
    const QRect shown = place & QRect(0, 0, canvas.Width(), canvas.Height());
    if (shown.isEmpty())
        return;
    const Plan plan(place.width(), place.height(), source);
    const auto &[dw, dh, sw, sh, whole, xs, ys, atWhole] = plan;
    // The shown columns as values of the whole row; the tables are used from there.
    const int first = 3 * (shown.left() - place.left());
    const int n = 3 * shown.width();
    const int *at = atWhole.data() + first;
    const std::vector<float> wb = perValue(xs.fraction);
    std::vector<float> wa(wb.size());
    std::transform(wb.begin(), wb.end(), wa.begin(), [](float f) { return 1.0f - f; });
    const float *a = wa.data() + first, *b = wb.data() + first;

    // One spare pixel at the end repeats the last column, so x0 + 1 never
    // needs a test; the vector loops may read and write a little past the
    // values they use.
    std::vector<float> row(std::size_t(3 * (sw + 1) + kSlack));
    // Rows r and r + 1 differ in parity, so slot r % 2 can hold row r.
    std::vector<float> sums[2] = {std::vector<float>(std::size_t(n + kSlack)),
                                  std::vector<float>(std::size_t(n + kSlack))};
    int held[2] = {-1, -1};
    auto horizontal = [&](int r) -> const float * {
        std::vector<float> &slot = sums[r & 1];
        if (held[r & 1] != r) {
            // (Structured bindings are not captured: older compilers refuse it.)
            const int values = 3 * plan.sw;
            k.toFloat(source.memoryRow(r), row.data(), values);
            std::copy_n(row.begin() + values - 3, 3, row.begin() + values);
            k.bilinearRow(row.data(), at, a, b, slot.data(), n);
            held[r & 1] = r;
        }
        return slot.data();
    };
    const bool fromBytes = k.bilinearBytes && !windowsFit(at, n);
    // Memory row i of the picture (bottom row first) is picture row
    // place.bottom() - i, which the bottom-up canvas keeps in memory row
    // H - 1 - (place.bottom() - i).
    const int toCanvas = canvas.Height() - 1 - place.bottom();
    for (int i = place.bottom() - shown.bottom(); i <= place.bottom() - shown.top(); ++i) {
        const int r0 = ys.index[i];
        const int r1 = r0 + 1 < sh ? r0 + 1 : r0;
        const float fy = ys.fraction[i];
        if (fromBytes && r1 != r0 && held[r0 & 1] != r0 && held[r1 & 1] != r1) {
            k.bilinearBytes(source.memoryRow(r0), source.memoryRow(r1), sw, at, a, b, sums[r0 & 1].data(),
                            sums[r1 & 1].data(), n);
            held[r0 & 1] = r0;
            held[r1 & 1] = r1;
        }
        const float *h0 = horizontal(r0);
        const float *h1 = horizontal(r1);
        k.bilinearBlend(h1, h0, fy, 1.0f - fy, canvas.memoryRow(toCanvas + i) + 3 * shown.left(), n);
    }
}

// Cubic convolution in two passes: the column sums of the four source rows
// are formed for every source column of the row (they depend only on the
// column and the destination row), then weighted along the row.
void resampleCubic(ClsDIB &destination, const ClsDIB &source, const Kernels &k)
{
    const Plan plan(destination.Width(), destination.Height(), source);
    const auto &[dw, dh, sw, sh, n, xs, ys, at] = plan;
    std::vector<float> wx[4];
    for (auto &w : wx)
        w.resize(std::size_t(n));
    for (int j = 0; j < dw; ++j) {
        const std::array<float, 4> w = cubicWeights(xs.fraction[j]);
        for (int q = 0; q < 4; ++q)
            std::fill_n(wx[q].begin() + 3 * j, 3, w[q]);
    }
    const float *const weights[4] = {wx[0].data(), wx[1].data(), wx[2].data(), wx[3].data()};

    // Column sums with one pixel of padding on the left and two on the
    // right, repeating the edge columns: the clamped columns X - 1 ... X + 2
    // of column X start at float 3X.
    std::vector<float> sums(std::size_t(3 * (sw + 3) + kSlack));
    for (int i = 0; i < dh; ++i) {
        const int y = ys.index[i];
        const uint8_t *const rows[4] = {source.memoryRow(std::max(y - 1, 0)), source.memoryRow(y),
                                        source.memoryRow(std::min(y + 1, sh - 1)),
                                        source.memoryRow(std::min(y + 2, sh - 1))};
        const std::array<float, 4> wy = cubicWeights(ys.fraction[i]);
        k.cubicColumns(rows, wy.data(), sums.data() + 3, 3 * sw);
        std::copy_n(sums.begin() + 3, 3, sums.begin());
        const auto last = sums.begin() + 3 * sw;
        std::copy_n(last, 3, last + 3);
        std::copy_n(last, 3, last + 6);
        k.cubicRow(sums.data(), at.data(), weights, destination.memoryRow(i), n);
    }
}

} // namespace

void resampleFast(int method, ClsDIB &destination, const ClsDIB &source, SimdLevel level)
{
    const Kernels &k = kernelsFor(level);
    switch (method) {
    case NearestNeighbour:
        resampleNearest(destination, source);
        break;
    case Bilinear:
        resampleBilinear(destination, QRect(0, 0, destination.Width(), destination.Height()), source, k);
        break;
    case CubicConvolution:
        resampleCubic(destination, source, k);
        break;
    default:
        break;
    }
}

void resampleBilinearInto(ClsDIB &canvas, const QRect &place, const ClsDIB &source, SimdLevel level)
{
    resampleBilinear(canvas, place, source, kernelsFor(level));
}

} // namespace detail

namespace {

// Writes a top-down picture into a surface of 16, 24 or 32 bits of the same size.
void fillSurface(ClsDIB &surface, const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int bytesPerPixel = surface.ColorBit() / 8;
    for (int r = 0; r < surface.Height(); ++r) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(surface.Height() - 1 - r));
        uint8_t *out = surface.memoryRow(r);
        for (int x = 0; x < surface.Width(); ++x, out += bytesPerPixel) {
            const QRgb c = in[x];
            if (bytesPerPixel == 2) {
                const int v = ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
                out[0] = uint8_t(v);
                out[1] = uint8_t(v >> 8);
            } else {
                out[0] = uint8_t(qBlue(c));
                out[1] = uint8_t(qGreen(c));
                out[2] = uint8_t(qRed(c));
            }
        }
    }
}

bool supportedSurfaceDepth(int bits)
{
    return bits == 16 || bits == 24 || bits == 32;
}

} // namespace

bool DIBFromPicture(ClsDIB &surface, const QString &fileName, const QImage &bitmap, bool newSize,
                    int bits)
{
    if (surface.isEmpty())
        newSize = true;
    if (newSize && !supportedSurfaceDepth(bits))
        return false;
    QImage picture = bitmap;
    if (picture.isNull()) {
        // Icons are not bitmaps and are not taken.
        QByteArray bytes;
        if (!readPictureFileBytes(fileName, bytes))
            return false;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        if (QImageReader::imageFormat(&buffer) == "ico" || !loadPictureData(picture, bytes))
            return false;
    }
    if (newSize) {
        if (!surface.Create(picture.width(), picture.height(), bits, false))
            return false;
    } else if (!supportedSurfaceDepth(surface.ColorBit())) {
        return false;
    }
    if (picture.size() != QSize(surface.Width(), surface.Height()))
        picture = picture.scaled(surface.Width(), surface.Height(), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    fillSurface(surface, picture);
    return true;
}

bool ResizeDIB(int method, ClsDIB &destination, const ClsDIB &source, int width, int height)
{
    if (source.isEmpty() || source.ColorBit() != 24 || width <= 1 || height <= 1 || method < 0
        || method > CubicConvolution)
        return false;
    if (&destination == &source) {
        // Resampling in place would free the source before it is read.
        ClsDIB result;
        if (!ResizeDIB(method, result, source, width, height))
            return false;
        destination = std::move(result);
        return true;
    }
    if (!destination.Create(width, height, 24, false))
        return false;
    if (width == source.Width() && height == source.Height()) {
        std::memcpy(destination.DataPtr(), source.DataPtr(), std::size_t(source.DataSize()));
        return true;
    }
    if (method == HalftoneStretch) {
        QImage scaled = source.toImage().scaled(width, height, Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation);
        fillSurface(destination, scaled);
        return true;
    }
    detail::resampleFast(method, destination, source, detail::bestSimdLevel());
    return true;
}

bool ResizeDIBInto(ClsDIB &canvas, const QRect &place, const ClsDIB &source)
{
    if (source.isEmpty() || source.ColorBit() != 24 || canvas.isEmpty() || canvas.ColorBit() != 24
        || place.width() <= 1 || place.height() <= 1)
        return false;
    detail::resampleBilinearInto(canvas, place, source, detail::bestSimdLevel());
    return true;
}

ScaleOutcome myScale(const QImage &pic, int dWidth, int Index, QImage &picD, int photoImageHeight)
{
    picD = QImage();
    ClsDIB source;
    if (!DIBFromPicture(source, QString(), pic, true, 24))
        return ScaleOutcome::NoPicture;
    picD = source.toImage();

    int width = 640, height = 480;
    if (Index == 2) {
        width = dWidth;
        height = int(std::nearbyint(photoImageHeight * 2.5));
    }
    ClsDIB result;
    if (!ResizeDIB(Bilinear, result, source, std::max(width, 1), std::max(height, 1)))
        return ScaleOutcome::Failed;
    picD = result.toImage();
    if (Index == 0)
        Save256ColorBitmap(picD, programFile(QStringLiteral("tmp.tmp")));
    return ScaleOutcome::Scaled;
}

} // namespace xq

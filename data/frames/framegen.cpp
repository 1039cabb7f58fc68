// Draws the shipped frame library into a folder: framegen OUTPUT [PREVIEWS]
//
// Every category folder it writes is emptied first, so companions made from
// an earlier version of a frame never outlive it. With PREVIEWS given, each
// frame is also written there as PNG, decoded from the stored file, for
// looking at the artwork.
#include "art.h"
#include "catalogue.h"

#include "imaging/picturefiles.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>
#include <vector>

namespace {

bool isWindowColour(QRgb c)
{
    return qRed(c) == 255 && qBlue(c) == 255 && (qGreen(c) == 255 || qGreen(c) == 252);
}

using Mask = std::vector<char>;

Mask windowPixels(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Mask mask(size_t(rgb.width()) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            mask[size_t(y) * rgb.width() + x] = isWindowColour(row[x]);
    }
    return mask;
}

Mask pathPixels(const QPainterPath &path)
{
    QImage image(art::Width, art::Height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.fillPath(path, QColor(255, 255, 255));
    p.end();
    return windowPixels(image);
}

// Pixels set in `inner` with no set pixel of `outer` within `radius` pixels.
int strays(const Mask &inner, const Mask &outer, int radius = 1)
{
    int count = 0;
    for (int y = 0; y < art::Height; ++y)
        for (int x = 0; x < art::Width; ++x) {
            if (!inner[size_t(y) * art::Width + x])
                continue;
            bool near = false;
            for (int dy = -radius; dy <= radius && !near; ++dy)
                for (int dx = -radius; dx <= radius && !near; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    near = xx >= 0 && yy >= 0 && xx < art::Width && yy < art::Height &&
                           outer[size_t(yy) * art::Width + xx];
                }
            count += !near;
        }
    return count;
}

struct Report {
    double share = 0; // window, percent of the picture
    int stray = 0;    // white pixels drawn outside the window
    int holes = 0;    // window pixels that compression added
    int fringe = 0;   // window pixels that compression took away
    int specks = 0;   // ... of them more than 8 pixels from the rim
    bool good() const { return share >= 25 && !stray && !holes && !specks; }
};

// The window must be where it was drawn and nowhere else, before and after
// compression, and large enough to show a face. Compression may turn single
// window pixels next to the rim into 254 grey (in the 8 x 8 blocks that the
// edge crosses); deeper inside, the window must stay exactly white or specks
// would show over the camera picture.
Report check(const art::Frame &frame, const QImage &decoded)
{
    Report report;
    if (decoded.size() != QSize(art::Width, art::Height))
        return report;
    const Mask drawn = windowPixels(frame.picture);
    const Mask kept = windowPixels(decoded);
    Mask lost(drawn.size()), opaque(drawn.size());
    int window = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        window += drawn[i];
        lost[i] = drawn[i] && !kept[i];
        opaque[i] = !drawn[i];
        report.fringe += lost[i];
    }
    report.share = 100.0 * window / drawn.size();
    report.stray = strays(drawn, pathPixels(frame.window));
    report.holes = strays(kept, drawn);
    report.specks = strays(lost, opaque, 8);
    return report;
}

QByteArray encode(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Highest quality keeps the flat white window exactly white.
    writer.setQuality(100);
    if (!writer.write(format == QByteArrayLiteral("bmp") ? picture.convertToFormat(QImage::Format_RGB888)
                                                          : picture))
        return {};
    return bytes;
}

QByteArray stored(art::Storage storage, QByteArray plain)
{
    switch (storage) {
    case art::Storage::ScrambledJpeg: return xq::scrambleFramePicture(plain);
    case art::Storage::ResignedBitmap:
        plain[0] = 'X';
        plain[1] = 'Q';
        return plain;
    default: return plain;
    }
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: framegen OUTPUT [PREVIEWS]\n");
        return 2;
    }
    const QDir root(args[1]);
    const QString previews = args.value(2);
    if (!previews.isEmpty())
        QDir().mkpath(previews);

    // FRAMEGEN_VERBOSE=1 lists every frame with its figures.
    const bool verbose = qEnvironmentVariableIntValue("FRAMEGEN_VERBOSE") != 0;
    QStringList categories;
    int failures = 0, frames = 0, widestFringe = 0;
    for (const art::Frame &frame : art::catalogue()) {
        if (!categories.contains(frame.category)) {
            categories.append(frame.category);
            QDir(root.filePath(frame.category)).removeRecursively();
            root.mkpath(frame.category);
        }
        const bool jpeg = frame.storage == art::Storage::Jpeg || frame.storage == art::Storage::ScrambledJpeg;
        const QByteArray plain = encode(frame.picture, jpeg ? "jpeg" : "bmp");
        const QImage decoded = QImage::fromData(plain);
        const QString name = frame.category + QLatin1Char('/') + frame.fileName;

        const Report report = check(frame, decoded);
        const bool bad = plain.isEmpty() || !report.good();
        if (bad || verbose)
            std::printf("%-28s %7lld bytes  window %4.1f%%  fringe %4d  specks %d  stray %d  holes %d%s\n",
                        name.toUtf8().constData(), (long long)plain.size(), report.share, report.fringe,
                        report.specks, report.stray, report.holes, bad ? "  FAILED" : "");
        failures += bad;
        ++frames;
        widestFringe = qMax(widestFringe, report.fringe);

        if (!writeFile(root.filePath(name), stored(frame.storage, plain))) {
            std::fprintf(stderr, "framegen: cannot write %s\n", qPrintable(root.filePath(name)));
            return 1;
        }
        if (!previews.isEmpty())
            decoded.save(previews + QLatin1Char('/') + QString(name).replace(QLatin1Char('/'), QLatin1Char('_')) +
                         QStringLiteral(".png"));
    }
    std::printf("framegen: %d frames in %lld categories, at most %d window pixels lost at a rim\n", frames,
                (long long)categories.size(), widestFringe);
    if (failures) {
        std::fprintf(stderr, "framegen: %d frames failed their checks\n", failures);
        return 1;
    }
    return 0;
}

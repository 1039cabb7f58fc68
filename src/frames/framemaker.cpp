#include "frames/framelibrary.h"

#include "imaging/picturefiles.h"
#include "platform/paths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <vector>

namespace xq {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The picture drawn into a cleared canvas of the given size, stretched.
// Transparent parts of a picture land on white and so count as window.
QImage stretched(const QImage &picture, int width, int height, Qt::TransformationMode mode)
{
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, mode == Qt::SmoothTransformation);
    painter.drawImage(canvas.rect(), picture);
    return canvas;
}

} // namespace

bool loadFrameFile(QImage &target, const QString &path, QString *error)
{
    QImage picture;
    const bool loaded = path.right(3).toUpper() == QLatin1String("BMP") ? LoadBitmapFile(picture, path, error)
                                                                        : LoadFramePicture(picture, path, error);
    if (!loaded || picture.isNull()) {
        if (loaded)
            setError(error, QCoreApplication::translate("xq", "%1: no picture").arg(path));
        return false;
    }
    target = picture;
    return true;
}

bool MakeFrameThumbnail(const QString &thumbnailPath, const QString &framePath, QString *error)
{
    // A bitmap frame may carry a replaced signature, so the frame is read the
    // way the library reads it rather than with the plain picture loader.
    QImage frame;
    if (!loadFrameFile(frame, framePath, error))
        return false;
    const QImage thumbnail =
        stretched(frame, FrameThumbnailWidth, FrameThumbnailHeight, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB888);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Always a bitmap, whatever the extension of the thumbnail says.
    if (!QImageWriter(&buffer, "bmp").write(thumbnail)) {
        setError(error, QCoreApplication::translate("xq", "%1: cannot make the thumbnail").arg(thumbnailPath));
        return false;
    }
    return writeFileAtomically(thumbnailPath, bytes, error);
}

bool MakeFrameMask(const QImage &picture, const QString &maskPath, const MaskProgress &progress, QString *error)
{
    if (picture.isNull()) {
        setError(error, QCoreApplication::translate("xq", "%1: no picture").arg(maskPath));
        return false;
    }
    // The frame as it looks on a cleared box: transparent parts land on white
    // and so count as window.
    QImage frame = picture.convertToFormat(QImage::Format_RGB32);
    if (picture.hasAlphaChannel())
        frame = stretched(picture, picture.width(), picture.height(), Qt::FastTransformation);

    // Nearest-pixel stretching: blending would invent colours at the window's
    // edge that are neither white nor frame.
    QImage mask(FrameMaskWidth, FrameMaskHeight, QImage::Format_RGB32);
    std::vector<const QRgb *> from(FrameMaskHeight);
    std::vector<QRgb *> to(FrameMaskHeight);
    for (int y = 0; y < FrameMaskHeight; ++y) {
        const int row = int(qint64(y) * frame.height() / FrameMaskHeight);
        from[size_t(y)] = reinterpret_cast<const QRgb *>(frame.constScanLine(row));
        to[size_t(y)] = reinterpret_cast<QRgb *>(mask.scanLine(y));
    }

    const QRgb white = qRgb(255, 255, 255), nearWhite = qRgb(255, 252, 255), black = qRgb(0, 0, 0);
    for (int x = 0; x < FrameMaskWidth; ++x) {
        if (progress)
            progress(x);
        const int column = int(qint64(x) * frame.width() / FrameMaskWidth);
        for (int y = 0; y < FrameMaskHeight; ++y) {
            const QRgb rgb = from[size_t(y)][column] | 0xff000000u;
            to[size_t(y)][x] = rgb == white || rgb == nearWhite ? black : white;
        }
    }
    if (progress)
        progress(FrameMaskWidth);

    return Save256ColorBitmap(mask, maskPath, error) == 0;
}

QFuture<MaskOutcome> makeFrameMaskInBackground(const QImage &picture, const QString &maskPath)
{
    // Both are copied into the job: the caller's picture and text may be
    // gone before it runs.
    return QtConcurrent::run(
        [](QPromise<MaskOutcome> &promise, const QImage &frame, const QString &path) {
            promise.setProgressRange(0, FrameMaskWidth);
            MaskOutcome outcome;
            outcome.made =
                MakeFrameMask(frame, path, [&promise](int column) { promise.setProgressValue(column); }, &outcome.error);
            promise.addResult(outcome);
        },
        picture, maskPath);
}

} // namespace xq

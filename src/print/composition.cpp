#include "print/composition.h"

#include "imaging/clsdib.h"
#include "imaging/picturefiles.h"
#include "imaging/resample.h"
#include "platform/rounding.h"
#include "print/photoset.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace xq {
namespace {

// Loads a shot (plain or in the scrambled frame format) and resamples it to
// `size` into `target`.
bool resampledShot(const QString &file, const QSize &size, ClsDIB &target, QString *error)
{
    QImage picture;
    ClsDIB source;
    if (!LoadFramePicture(picture, file, error) || !DIBFromPicture(source, QString(), picture, true, 24)) {
        if (error)
            *error = QStringLiteral("cannot load the shot %1").arg(file);
        return false;
    }
    if (!ResizeDIB(Bilinear, target, source, size.width(), size.height())) {
        if (error)
            *error = QStringLiteral("cannot resample the shot %1 to %2 x %3")
                         .arg(file)
                         .arg(size.width())
                         .arg(size.height());
        return false;
    }
    return true;
}

QImage whiteCanvas(int W, int H)
{
    QImage canvas(W, H, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    return canvas;
}

} // namespace

QRect canvasSlot(const QRect &slot, int canvasWidth)
{
    const auto scaled = [canvasWidth](int units) { return double(canvasWidth) * units / 650.0; };
    return {roundHalfEven(scaled(slot.x())), roundHalfEven(scaled(slot.y())),
            std::max(1, roundHalfEven(scaled(slot.width()))), std::max(1, roundHalfEven(scaled(slot.height())))};
}

bool ComposeSheet(int W, int H, const QString &setPath, const TemplateSlots &layout, QImage &canvas, QString *error)
{
    canvas = QImage();
    QImage drawing = whiteCanvas(W, H);
    QPainter painter(&drawing);
    ClsDIB target;
    for (int i = 0; i < layout.slotCount; ++i) {
        if (i >= layout.rows.size()) {
            if (error)
                *error = QStringLiteral("the template has no row for slot %1").arg(i + 1);
            return false;
        }
        const QRect place = canvasSlot(layout.rows[i], W);
        if (!resampledShot(shotFile(setPath, i), place.size(), target, error))
            return false;
        target.PutTo(painter, place.x(), place.y());
    }
    painter.end();
    canvas = drawing;
    return true;
}

bool ComposePhoto(int W, int H, const QString &setPath, int slot, QImage &canvas, QString *error)
{
    canvas = QImage();
    ClsDIB target;
    if (!resampledShot(shotFile(setPath, slot), QSize(W, H), target, error))
        return false;
    canvas = target.toImage();
    return true;
}

QByteArray sheetBitmap(const QImage &canvas)
{
    if (canvas.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(canvas.convertToFormat(QImage::Format_RGB888)))
        return {};
    return bytes;
}

} // namespace xq

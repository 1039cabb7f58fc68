#include "print/composition.h"

#include "imaging/bmpformat.h"
#include "imaging/picturefiles.h"
#include "imaging/resample.h"
#include "platform/paths.h"
#include "platform/rounding.h"
#include "print/photoset.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <cstring>

namespace xq {
namespace {

// Loads a shot (plain or in the scrambled frame format) and resamples it
// into `place` of the canvas.
bool drawShot(const QString &file, const QRect &place, ClsDIB &shot, ClsDIB &canvas, QString *error)
{
    if (!LoadFrameDIB(shot, file, error)) {
        if (error)
            *error = QStringLiteral("cannot load the shot %1").arg(file);
        return false;
    }
    if (!ResizeDIBInto(canvas, place, shot)) {
        if (error)
            *error = QStringLiteral("cannot resample the shot %1 to %2 x %3")
                         .arg(file)
                         .arg(place.width())
                         .arg(place.height());
        return false;
    }
    return true;
}

// A white canvas, made in one pass.
bool makeWhiteCanvas(int W, int H, ClsDIB &canvas, QString *error)
{
    const auto white = [W](int, uint8_t *row) { std::memset(row, 0xff, std::size_t(3) * std::size_t(W)); };
    if (canvas.CreateFilled(W, H, 24, white))
        return true;
    if (error)
        *error = QStringLiteral("no memory for a %1 x %2 canvas").arg(W).arg(H);
    return false;
}

// The resolution the picture writer records for a new picture on this
// display; the sheet files carry it as they always have.
QByteArray sheetHeaders(const ClsDIB &canvas)
{
    const QImage probe(1, 1, QImage::Format_RGB32);
    return detail::bitmapHeaders(canvas.Width(), canvas.Height(), 24, canvas.DataSize(), 0,
                                 probe.dotsPerMeterX(), probe.dotsPerMeterY());
}

} // namespace

QRect canvasSlot(const QRect &slot, int canvasWidth)
{
    const auto scaled = [canvasWidth](int units) { return double(canvasWidth) * units / 650.0; };
    return {roundHalfEven(scaled(slot.x())), roundHalfEven(scaled(slot.y())),
            std::max(1, roundHalfEven(scaled(slot.width()))), std::max(1, roundHalfEven(scaled(slot.height())))};
}

bool ComposeSheet(int W, int H, const QString &setPath, const TemplateSlots &layout, ClsDIB &canvas, QString *error)
{
    canvas.Free();
    ClsDIB drawing;
    if (!makeWhiteCanvas(W, H, drawing, error))
        return false;
    // One shot in memory at a time.
    ClsDIB shot;
    for (int i = 0; i < layout.slotCount; ++i) {
        if (i >= layout.rows.size()) {
            if (error)
                *error = QStringLiteral("the template has no row for slot %1").arg(i + 1);
            return false;
        }
        // A slot of a set given up before its shot stays white; a shot that is
        // there but cannot be read is a fault and stops the sheet.
        const QString file = shotFile(setPath, i);
        if (!QFileInfo::exists(file))
            continue;
        if (!drawShot(file, canvasSlot(layout.rows[i], W), shot, drawing, error))
            return false;
    }
    canvas = std::move(drawing);
    return true;
}

bool ComposePhoto(int W, int H, const QString &setPath, int slot, ClsDIB &canvas, QString *error)
{
    canvas.Free();
    ClsDIB drawing;
    ClsDIB shot;
    if (!makeWhiteCanvas(W, H, drawing, error) || !drawShot(shotFile(setPath, slot), QRect(0, 0, W, H), shot, drawing, error))
        return false;
    canvas = std::move(drawing);
    return true;
}

bool writeSheetBitmap(const ClsDIB &canvas, const QString &path, QString *error)
{
    if (canvas.isEmpty() || canvas.ColorBit() != 24) {
        if (error)
            *error = QStringLiteral("nothing to write to %1").arg(path);
        return false;
    }
    AtomicFile file(path);
    if (file.write(sheetHeaders(canvas)) && file.write(reinterpret_cast<const char *>(canvas.DataPtr()), canvas.DataSize())
        && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QByteArray sheetBitmap(const QImage &picture)
{
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB888)))
        return {};
    return bytes;
}

} // namespace xq

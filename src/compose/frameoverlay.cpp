#include "compose/frameoverlay.h"

#include "frames/framelibrary.h"
#include "frames/maskregion.h"
#include "imaging/picturefiles.h"
#include "imaging/resample.h"
#include "platform/log.h"

#include <QPainter>

namespace xq {
namespace {

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The picture bilinear-scaled to the overlay's 640 x 480. Frames and masks
// mostly have that size already, and scaling to the same size changes no
// pixel, so they are taken as they are: a slot change then costs no
// resampling.
bool scaleToOverlay(const QImage &picture, QImage &scaled, QString *error, const QString &what)
{
    if (picture.size() == QSize(FrameMaskWidth, FrameMaskHeight)) {
        scaled = picture.convertToFormat(QImage::Format_RGB32);
        return true;
    }
    if (myScale(picture, FrameMaskWidth, 1, scaled) != ScaleOutcome::Scaled)
        return failWith(error, QStringLiteral("%1: cannot scale").arg(what));
    return true;
}

} // namespace

bool prepareOverlay(const QString &frameFile, const QString &maskFile, OverlayPicture &overlay, QString *error)
{
    QImage mask;
    OverlayPicture result;
    if (!LoadBitmapFile(mask, maskFile, error) || !scaleToOverlay(mask, result.picture, error, maskFile))
        return false;

    // The holes are the pixels the 256-colour palette maps to its entry 0
    // (black). Mapping through the palette in memory keeps the shared
    // program folder free of scratch files.
    QImage indexed;
    if (!loadPictureData(indexed, bitmap256Bytes(result.picture), error))
        return false;
    result.region = SetMaskRegion(indexed, 0);

    const QString ending = frameFile.right(3).toUpper();
    if (ending == QLatin1String("JPG") || ending == QLatin1String("BMP")) {
        QImage frame;
        if (!loadFrameFile(frame, frameFile, error) || !scaleToOverlay(frame, result.picture, error, frameFile))
            return false;
    }
    overlay = std::move(result);
    return true;
}

FrameOverlay::FrameOverlay(QWidget *parent) : QLabel(parent)
{
    // The frame lies from the overlay's top left corner, unscaled.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void FrameOverlay::showOverlay(const OverlayPicture &overlay)
{
    emptyFrame_ = overlay.region.isEmpty();
    setPixmap(QPixmap::fromImage(overlay.picture));
    if (!emptyFrame_)
        setMask(overlay.region);
    QLabel::setVisible(wanted_ && !emptyFrame_);
}

bool FrameOverlay::showFrame(const QString &frameFile, const QString &maskFile)
{
    OverlayPicture overlay;
    QString error;
    if (!prepareOverlay(frameFile, maskFile, overlay, &error)) {
        logWarning(QStringLiteral("frame overlay: ") + error);
        return false;
    }
    showOverlay(overlay);
    return true;
}

void FrameOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap());
}

void FrameOverlay::setVisible(bool visible)
{
    wanted_ = visible;
    QLabel::setVisible(visible && !emptyFrame_);
}

} // namespace xq

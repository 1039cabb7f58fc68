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

// The frame with its holes transparent: the region's pixels exactly, the
// rest nothing.
QImage cutOut(const QImage &picture, const QRegion &region)
{
    QImage cut(picture.size(), QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::transparent);
    QPainter painter(&cut);
    painter.setClipRegion(region);
    painter.drawImage(0, 0, picture);
    return cut;
}

// The region with every unit beside it (diagonals too): the window a frame
// needs when its edge is blended, which reaches less than a unit past it.
QRegion grownByOne(const QRegion &region, const QRect &bounds)
{
    const QRegion across = region + region.translated(1, 0) + region.translated(-1, 0);
    return (across + across.translated(0, 1) + across.translated(0, -1)) & bounds;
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
    cutOut_ = cutOut(overlay.picture, overlay.region);
    enlarged_ = QImage();
    if (emptyFrame_) {
        // nothing to cut: the overlay stays hidden
    } else if (devicePixelRatioF() == 1.0) {
        setMask(overlay.region);
    } else {
        // The blended edge lies partly outside the region: the window is a
        // unit larger all round, and nothing fills it but the frame, so the
        // live picture shows wherever the frame is transparent. Clicks in
        // the holes still go to what lies behind.
        setAutoFillBackground(false);
        setMask(grownByOne(overlay.region, overlay.picture.rect()));
    }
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
    if (cutOut_.isNull())
        return; // no frame yet
    QPainter painter(this);
    // A shot is drawn one unit per pixel, also from a scaled screen; the
    // screen itself at its pixel ratio.
    const QTransform toDevice = painter.deviceTransform();
    const qreal scale = toDevice.m11();
    if (toDevice.type() != QTransform::TxScale || toDevice.m22() != scale || scale <= 0 ||
        qFuzzyCompare(scale, 1.0)) {
        painter.drawImage(0, 0, cutOut_);
        return;
    }
    if (enlarged_.isNull() || enlargedScale_ != scale) {
        // Enlarged with the holes' transparency, their white never bleeds
        // into the frame's edge.
        enlarged_ = cutOut_.scaled((QSizeF(cutOut_.size()) * scale).toSize(), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
        enlarged_.setDevicePixelRatio(scale);
        enlargedScale_ = scale;
    }
    painter.drawImage(0, 0, enlarged_);
}

void FrameOverlay::setVisible(bool visible)
{
    wanted_ = visible;
    QLabel::setVisible(visible && !emptyFrame_);
}

} // namespace xq

#pragma once
#include <QImage>
#include <QLabel>
#include <QRegion>
#include <QString>

namespace xq {

// What the overlay shows for one slot: the frame picture at 640 x 480 and
// the part of it that stays opaque (the mask's non-black pixels).
struct OverlayPicture {
    QImage picture;
    QRegion region;
};

// Reads the mask and the frame of one slot and prepares the overlay from
// them: the mask is scaled to 640 x 480, mapped to the 256-colour palette
// and cut where it is black; the frame (a name ending in "JPG" or "BMP", any
// case) is scaled to 640 x 480. A frame with any other ending shows the
// scaled mask itself. Fails, with a reason, when the mask or frame cannot be
// read; nothing is written to disk.
bool prepareOverlay(const QString &frameFile, const QString &maskFile, OverlayPicture &overlay,
                    QString *error = nullptr);

// picMask: the frame of the current slot lying over the live picture, cut
// to the frame's shape so the camera (or the digital photo) is seen through
// the holes.
class FrameOverlay : public QLabel {
    Q_OBJECT
public:
    explicit FrameOverlay(QWidget *parent);

    // Shows a prepared overlay picture. An empty region (an all-black mask)
    // cannot be given to setMask(), which takes it as "no mask"; the overlay
    // then stays hidden instead until a frame with opaque pixels arrives.
    void showOverlay(const OverlayPicture &overlay);

    // Prepares and shows the frame of a slot. On failure the overlay keeps
    // what it showed and the failure is logged.
    bool showFrame(const QString &frameFile, const QString &maskFile);

    bool isEmptyFrame() const { return emptyFrame_; }

    // Showing is held back while the frame has no opaque pixel, whoever
    // asks; the overlay appears once a frame with opaque pixels arrives.
    void setVisible(bool visible) override;

protected:
    // Drawn one picture pixel per unit (a shot, an unscaled screen), the
    // overlay shows exactly the frame's pixels inside the region. On a
    // scaled screen the frame is drawn at the display's own pixels instead,
    // smoothly enlarged with its holes as transparency, so that its edge is
    // blended into the live picture rather than cut in steps of whole units.
    void paintEvent(QPaintEvent *event) override;

private:
    QImage cutOut_;          // the frame, transparent in its holes
    QImage enlarged_;        // cutOut_ at the display's pixels, made when first drawn so
    qreal enlargedScale_ = 0; // at this many display pixels per unit
    bool emptyFrame_ = false;
    bool wanted_ = true; // visible as far as the screen is concerned
};

} // namespace xq

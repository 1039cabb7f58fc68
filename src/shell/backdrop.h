#pragma once
#include <QColor>
#include <QWidget>
#include <memory>

class QImage;

namespace xq {

// The mean colour of a picture's outermost ring of pixels: the colour a
// screen's skin seems to continue into beyond its edge. Black for an empty
// picture.
QColor edgeColour(const QImage &picture);

// The edge colour of the screen skin `skinId`; black when there is no such skin.
QColor skinEdgeColour(int skinId);

// Shows a window of one colour over the whole primary display, behind the
// studio's screens (kiosk mode). It stays below every screen and never takes
// the keyboard, with or without a window manager: a click on it leaves the
// screen in front as it was.
std::unique_ptr<QWidget> showBackdrop(const QColor &colour);

} // namespace xq

#pragma once
#include <QImage>
#include <QRegion>

namespace xq {

// The window region cut from an 8-bit (Format_Indexed8) picture: every pixel
// whose palette index differs from `key` is inside, in the picture's own
// coordinates. Pixels equal to `key` are holes. Any other picture format
// gives an empty region.
//
// Note for widgets: QWidget::setMask() treats an empty region as "no mask",
// so a picture that is all key must hide the window rather than mask it.
QRegion SetMaskRegion(const QImage &picture, int key);

} // namespace xq

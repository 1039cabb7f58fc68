#pragma once
// Internal: the picture controls a V4L2 camera driver offers, read and set
// through the device the capture pipeline has open.
#include "capture/capture.h"

#include <QList>

namespace xq::capture {

// The writable whole-number and on/off controls of the open device `fd`, with
// their ranges, steps, defaults and present values. Menus and buttons are left
// out: a slider cannot pick among a menu's named entries.
QList<CaptureControl> v4l2Controls(int fd);

// Sets the control called `name` (as v4l2Controls lists it); false when the
// device has no such control or refuses the value.
bool setV4l2Control(int fd, const QString &name, int value);

} // namespace xq::capture

#pragma once
// Cameras that the real GStreamer device monitor finds and loses, for
// machines without a camera: a device provider of the test process whose
// devices are plugged in and pulled out by the test. Each device names the
// node given and delivers a live test picture.
#include <QString>

namespace xq::test {

// Makes the test cameras known to device monitors created from now on.
void installTestCameras();
void plugTestCamera(const QString &node);
void unplugTestCamera(const QString &node);

} // namespace xq::test

#pragma once
// Internal: finding capture driver `index` and describing what it offers.
#include "capture/capture.h"
#include "capture/gstptr.h"

#include <QObject>
#include <QSize>
#include <optional>

namespace xq::capture {

struct Driver {
    enum class Kind { Device, Test, Picture, Video };
    Kind kind = Kind::Test;
    QString description;
    QList<CaptureFormat> formats; // what the driver offers; empty when unknown
    QString pattern;              // Test: videotestsrc pattern name
    int lateMs = 0;               // Test: the first frame comes this much after start
    QString path;                 // Picture, Video: the file
    gst::Ptr<GstDevice> device;   // Device
    QString source;               // the source as a watch of video sources names it
};

// GStreamer's device providers are shared by every device monitor of the
// process, and only the newest monitor hears them add and remove devices:
// while a watch of the system's video sources runs, the devices are listed
// through its monitor, not through a monitor of their own. User-interface
// thread only.
void setWatchingMonitor(GstDeviceMonitor *monitor);

// The name a watch of video sources gives a device: its device node where it
// has one, so that the same camera has the same name in every device list.
QString deviceSourceName(GstDevice *device);

// The name of the virtual camera's source: the test picture and the file.
inline const QString VirtualSourceName = QStringLiteral("virtual camera");

// The socket of the virtual camera, which a test can empty and fill again
// as a camera is unplugged and plugged in. User-interface thread only.
class VirtualSocket : public QObject {
    Q_OBJECT
public:
    static VirtualSocket &instance();
    bool plugged() const { return plugged_; }
    void setPlugged(bool plugged);

signals:
    void changed(bool plugged);

private:
    bool plugged_ = true;
};

// Driver `index` as chosen by XQPAI_CAMERA, or nothing when there is none.
std::optional<Driver> findDriver(int index);

// The raw and JPEG picture sizes in `caps` with their frame rates, largest
// first; ranges are narrowed to the common sizes and rates inside them.
QList<CaptureFormat> formatsFromCaps(const GstCaps *caps);

// The stored size and rate when the driver offers them, else its default
// (the first offered rate at the stored size, or 640 × 480 for the virtual
// camera). An empty format means "whatever the device gives".
CaptureFormat chooseFormat(const Driver &driver);

} // namespace xq::capture

#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QLabel;
class QRect;
class QWidget;

namespace xq {

// The system's video sources, watched for as long as the object lives: it
// reports, on the user-interface thread, each source that appears and each
// that goes away, by the name CaptureWindow::source() gives it. Which
// sources are watched follows XQPAI_CAMERA as driver 0 does: unset, the
// cameras the GStreamer device monitor finds; the virtual camera or a file,
// the virtual camera's socket (setVirtualCameraPlugged); "none", nothing.
// A program runs one watch at a time: GStreamer tells only the newest
// device monitor of a process about the cameras that come and go.
class VideoSources : public QObject {
    Q_OBJECT
public:
    static std::unique_ptr<VideoSources> watch();
    ~VideoSources() override;

    // Whether the watch runs: false when the system's sources cannot be
    // watched (GStreamer missing, no device provider for video).
    virtual bool watching() const { return false; }

signals:
    void sourceAdded(const QString &source);
    void sourceRemoved(const QString &source);

protected:
    VideoSources() = default;
};

// Unplugs the virtual camera (XQPAI_CAMERA test… or file:…) or plugs it back
// in, as a USB camera is pulled out and put back: while it is out, driver 0
// is missing, and a connected virtual camera fails as a device does. Every
// watch reports the change. The virtual camera starts plugged in.
void setVirtualCameraPlugged(bool plugged);

// The line a screen shows under its preview area while it has no camera,
// hidden at first: yellow on the panels' blue, large enough to read from a
// step away.
QLabel *makeNoCameraLine(QWidget *screen, const QRect &geometry);

} // namespace xq

#pragma once
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace xq {

class CaptureWindow;

// The part of the shared application state that the capture driver writes.
// CapWnd forgets a window that was destroyed with its parent.
struct CaptureState {
    bool CameraOnline = false;
    int CapWidth = 320;
    int CapHeight = 240;
    QPointer<CaptureWindow> CapWnd;
};

// What the driver reports about the images it delivers.
struct CaptureStatus {
    std::uint32_t uiImageWidth = 0;
    std::uint32_t uiImageHeight = 0;
};

// One picture size a device offers, with the frame rates it offers at that
// size (fractions of frames per second, fastest first).
struct CaptureFrameRate {
    int numerator = 0;
    int denominator = 1;
    friend bool operator==(const CaptureFrameRate &, const CaptureFrameRate &) = default;
};
struct CaptureFormat {
    int width = 0;
    int height = 0;
    QList<CaptureFrameRate> rates;
};

// The largest picture the driver delivers, each side: a larger source is
// scaled down in the pipeline, keeping its shape, so a frame never takes
// more than 64 MB. A still picture file wider or higher than twice this is
// refused: its decoder would need the whole picture in memory first.
inline constexpr int MaxCaptureSide = 4096;

// One picture control (brightness, contrast, saturation, hue, gain, …): the
// device's own, or done in software where the device lacks it.
struct CaptureControl {
    QString name;
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    int defaultValue = 0;
    int step = 1;
};

// Settings the driver reads when it connects (written by the camera settings
// program):
//   "capwidth", "capheight"  picture size to ask the device for;
//   "capfps"                 frame rate, "30" or "30000/1001";
//   captureControlKey(name)  value of a picture control.
// A size or rate the device does not offer is ignored. Stored choices take
// effect at the next driverConnect; setControl changes the running picture.
QString captureControlKey(const QString &controlName);

// Stores the size and the first rate of `format` for the next connection.
void storeCaptureFormat(const CaptureFormat &format);

using CaptureCallback = std::function<int(CaptureWindow *, int, const QString &)>;

// The capture window: a child of the preview box that shows the newest camera
// frame, stretched to its own size when scaling is on. Frames arrive on a
// GStreamer streaming thread; the window repaints at the preview rate and
// always paints only the newest frame. Errors and status reports reach the
// callbacks on the user-interface thread.
//
// Driver 0 is chosen by the environment variable XQPAI_CAMERA (the virtual
// camera and the file can be unplugged: see setVirtualCameraPlugged):
//   unset           the first video source GStreamer's device monitor lists;
//   none            no driver;
//   test[:WxH][:P][:late=MS]
//                   a virtual camera: a live test picture of W×H (default
//                   640×480, or the stored size) in pattern P (a videotestsrc
//                   pattern name such as smpte, red, green, blue, ball),
//                   whose first frame comes MS milliseconds after connecting
//                   (a slow camera);
//   file:PATH       a picture (shown as a still live stream) or a video file
//                   (played in a loop).
class CaptureWindow : public QWidget {
    Q_OBJECT
public:
    explicit CaptureWindow(const QString &driverName, QWidget *parent);
    ~CaptureWindow() override;

    bool driverConnect(int index);
    // Waits up to three seconds for the first frame after connecting, so the
    // size reported is the one the device actually delivers.
    bool getStatus(CaptureStatus &status) const;
    void setScale(bool on);
    void setPreviewRate(int milliseconds);
    // Off also pauses the camera's stream: a picture nobody sees costs
    // nothing. The last frame stays.
    void setPreview(bool on);
    void setErrorCallback(CaptureCallback callback);
    void setStatusCallback(CaptureCallback callback);
    void clearCallbacks();
    bool connected() const;
    // Connected, and the stream has neither failed nor lost its source since.
    bool live() const;
    // The video source the driver reads, as VideoSources names it; empty
    // when unconnected.
    QString source() const;
    // `source` went away. When it is this window's, the stream stops (the
    // last picture stays) and the loss reaches the error callback, once per
    // connection; false for any other source.
    bool loseSource(const QString &source);
    QImage currentFrame() const;
    // How long ago the newest frame came; nothing before the first one. It
    // keeps growing once a camera stops delivering, while its last picture
    // stays on show. A pause does not count: after setPreview(true) the age
    // starts again from the moment the preview came back.
    std::optional<std::chrono::milliseconds> frameAge() const;

    // For the camera settings dialogs: what the connected device offers, the
    // size and rate it delivers now (no rates when it does not say), and its
    // picture controls. The device's own controls come first; brightness,
    // contrast, saturation and hue it lacks are done in software, so every
    // camera has at least those four.
    QList<CaptureFormat> formats() const;
    CaptureFormat currentFormat() const;
    QList<CaptureControl> controls() const;
    bool setControl(const QString &name, int value);

signals:
    // The first frame of a connection has come; sent once per driverConnect.
    void firstFrameArrived();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend struct CaptureInternals;
    void reportError(int errorId, const QString &text);
    void reportStatus(int statusId, const QString &text);
    struct Private;
    std::unique_ptr<Private> d;
};

// Name of capture driver `index`, empty when there is none.
QString captureDriverName(int index);

// Creates a capture window in `parent`, connects driver 0 and starts the
// preview. A window of an earlier call in the same parent that is not live
// (never connected, or its camera failed or was unplugged) is destroyed; a
// live one stays. A camera whose first
// frame comes after the status request gave up is sized when it comes.
void ConnectCamera(QWidget *parent, CaptureState &state);
// Sizes the window and the preview to the delivered picture; false when the
// driver reports no size yet.
bool SizeCaptureWindow(CaptureWindow *window, CaptureState &state);
int OnCaptureError(CaptureState &state, CaptureWindow *window, int errorId, const QString &text);
int OnCaptureStatus(CaptureWindow *window, int statusId, const QString &text);
void ClearCaptureCallbacks(CaptureState &state);

} // namespace xq

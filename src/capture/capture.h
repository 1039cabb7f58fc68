#pragma once
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace xq {

class CaptureWindow;

// The part of the shared application state that the capture driver writes.
struct CaptureState {
    bool CameraOnline = false;
    int CapWidth = 320;
    int CapHeight = 240;
    CaptureWindow *CapWnd = nullptr;
};

// What the driver reports about the images it delivers.
struct CaptureStatus {
    std::uint32_t uiImageWidth = 0;
    std::uint32_t uiImageHeight = 0;
};

using CaptureCallback = std::function<int(CaptureWindow *, int, const QString &)>;

// The capture window: a child of the preview box that shows the newest camera
// frame, stretched to its own size when scaling is on.
class CaptureWindow : public QWidget {
    Q_OBJECT
public:
    explicit CaptureWindow(const QString &driverName, QWidget *parent);
    ~CaptureWindow() override;

    bool driverConnect(int index);
    bool getStatus(CaptureStatus &status) const;
    void setScale(bool on);
    void setPreviewRate(int milliseconds);
    void setPreview(bool on);
    void setErrorCallback(CaptureCallback callback);
    void setStatusCallback(CaptureCallback callback);
    void clearCallbacks();
    bool connected() const;
    QImage currentFrame() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Private;
    Private *d;
};

// Name of capture driver `index`, empty when there is none.
QString captureDriverName(int index);

void ConnectCamera(QWidget *parent, CaptureState &state);
void SizeCaptureWindow(CaptureWindow *window, CaptureState &state);
int OnCaptureError(CaptureState &state, CaptureWindow *window, int errorId, const QString &text);
int OnCaptureStatus(CaptureWindow *window, int statusId, const QString &text);
void ClearCaptureCallbacks(CaptureState &state);

} // namespace xq

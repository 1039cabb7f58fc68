#include "capture/capture.h"

#include <QPainter>

namespace xq {

// Stand-in until the GStreamer driver lands: no driver is ever found.
struct CaptureWindow::Private {
    CaptureCallback error, status;
};

CaptureWindow::CaptureWindow(const QString &driverName, QWidget *parent) : QWidget(parent), d(new Private)
{
    setWindowTitle(driverName);
}
CaptureWindow::~CaptureWindow() { delete d; }
bool CaptureWindow::driverConnect(int) { return false; }
bool CaptureWindow::getStatus(CaptureStatus &) const { return false; }
void CaptureWindow::setScale(bool) {}
void CaptureWindow::setPreviewRate(int) {}
void CaptureWindow::setPreview(bool) {}
void CaptureWindow::setErrorCallback(CaptureCallback c) { d->error = std::move(c); }
void CaptureWindow::setStatusCallback(CaptureCallback c) { d->status = std::move(c); }
void CaptureWindow::clearCallbacks() { d->error = nullptr; d->status = nullptr; }
bool CaptureWindow::connected() const { return false; }
QImage CaptureWindow::currentFrame() const { return {}; }
void CaptureWindow::paintEvent(QPaintEvent *) {}

QString captureDriverName(int) { return {}; }

void ConnectCamera(QWidget *parent, CaptureState &state)
{
    auto *w = new CaptureWindow(captureDriverName(0), parent);
    w->setGeometry(0, 0, 319, 239);
    w->show();
    state.CapWnd = w;
}
void SizeCaptureWindow(CaptureWindow *, CaptureState &) {}
int OnCaptureError(CaptureState &state, CaptureWindow *, int errorId, const QString &)
{
    if (errorId != 0)
        state.CameraOnline = false;
    return 0;
}
int OnCaptureStatus(CaptureWindow *, int, const QString &) { return 0; }
void ClearCaptureCallbacks(CaptureState &state)
{
    if (state.CapWnd)
        state.CapWnd->clearCallbacks();
}

} // namespace xq

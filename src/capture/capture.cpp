#include "capture/capture.h"

#include "capture/internals.h"
#include "platform/log.h"
#include "platform/settings.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace xq {

using namespace std::chrono_literals;

// How long the status request waits for the first frame of a new connection.
constexpr auto kNegotiationWait = 3000ms;

struct CaptureWindow::Private {
    std::shared_ptr<capture::FrameSlot> slot = std::make_shared<capture::FrameSlot>();
    CaptureCallback error;
    CaptureCallback status;
    bool scale = false;
    QTimer previewTimer;
    std::uint64_t painted = 0;
    bool sourceLost = false;
    // When the preview was last switched back on: a paused camera sends
    // nothing, so its frames' age counts from here, not from before the pause.
    std::optional<capture::FrameSlot::Clock::time_point> resumed;
    // Declared last so that it stops, and its threads end, before the rest goes.
    std::unique_ptr<capture::CapturePipeline> pipeline;
};

capture::FrameSlot &CaptureInternals::slot(CaptureWindow &window)
{
    return *window.d->slot;
}

capture::CapturePipeline *CaptureInternals::pipeline(CaptureWindow &window)
{
    return window.d->pipeline.get();
}

CaptureWindow::CaptureWindow(const QString &driverName, QWidget *parent) : QWidget(parent), d(new Private)
{
    setWindowTitle(driverName);
    // Repaint only when a frame came in since the last paint.
    connect(&d->previewTimer, &QTimer::timeout, this, [this] {
        if (d->slot->sequence() != d->painted)
            update();
    });
}

CaptureWindow::~CaptureWindow() = default;

bool CaptureWindow::driverConnect(int index)
{
    // Reconnecting lets go of the device first, so the new pipeline can open it.
    d->pipeline.reset();
    d->sourceLost = false;
    auto driver = capture::findDriver(index);
    if (!driver) {
        logWarning(QStringLiteral("camera: no capture driver %1").arg(index));
        return false;
    }
    const QString description = driver->description;
    auto pipeline = std::make_unique<capture::CapturePipeline>(d->slot);
    connect(pipeline.get(), &capture::CapturePipeline::errorOccurred, this, &CaptureWindow::reportError);
    connect(pipeline.get(), &capture::CapturePipeline::statusReported, this, &CaptureWindow::reportStatus);
    // The report is queued from the streaming thread; one from a pipeline
    // replaced meanwhile is stale.
    connect(pipeline.get(), &capture::CapturePipeline::firstImageArrived, this, [this, from = pipeline.get()] {
        if (d->pipeline.get() == from)
            emit firstFrameArrived();
    });
    if (!pipeline->start(std::move(*driver))) {
        logWarning(QStringLiteral("camera: %1 could not be started").arg(description));
        return false;
    }
    d->pipeline = std::move(pipeline);
    setAttribute(Qt::WA_OpaquePaintEvent);
    return true;
}

bool CaptureWindow::getStatus(CaptureStatus &status) const
{
    if (!d->pipeline)
        return false;
    const auto size = d->pipeline->waitForImageSize(kNegotiationWait);
    if (!size)
        return false;
    status.uiImageWidth = std::uint32_t(size->width());
    status.uiImageHeight = std::uint32_t(size->height());
    return true;
}

void CaptureWindow::setScale(bool on)
{
    d->scale = on;
    update();
}

void CaptureWindow::setPreviewRate(int milliseconds)
{
    d->previewTimer.setInterval(qMax(1, milliseconds));
}

void CaptureWindow::setPreview(bool on)
{
    if (on) {
        if (!d->previewTimer.isActive())
            d->resumed = capture::FrameSlot::Clock::now();
        d->previewTimer.start();
    } else
        d->previewTimer.stop();
    if (d->pipeline)
        d->pipeline->setStreaming(on);
}

void CaptureWindow::setErrorCallback(CaptureCallback callback)
{
    d->error = std::move(callback);
}

void CaptureWindow::setStatusCallback(CaptureCallback callback)
{
    d->status = std::move(callback);
}

void CaptureWindow::clearCallbacks()
{
    d->error = nullptr;
    d->status = nullptr;
}

bool CaptureWindow::connected() const
{
    return d->pipeline != nullptr;
}

bool CaptureWindow::live() const
{
    return d->pipeline && d->pipeline->running() && !d->sourceLost;
}

QString CaptureWindow::source() const
{
    return d->pipeline ? d->pipeline->source() : QString();
}

bool CaptureWindow::loseSource(const QString &source)
{
    if (!d->pipeline || d->sourceLost || d->pipeline->source() != source)
        return false;
    d->sourceLost = true;
    logWarning(QStringLiteral("camera %1: its source %2 was unplugged").arg(windowTitle(), source));
    reportError(capture::captureMessageId(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND),
                QStringLiteral("The camera was unplugged."));
    return true;
}

QImage CaptureWindow::currentFrame() const
{
    return d->slot->newest().first;
}

std::optional<std::chrono::milliseconds> CaptureWindow::frameAge() const
{
    const auto arrived = d->slot->arrived();
    if (!arrived)
        return std::nullopt;
    const auto since = d->resumed ? std::max(*arrived, *d->resumed) : *arrived;
    return std::chrono::duration_cast<std::chrono::milliseconds>(capture::FrameSlot::Clock::now() - since);
}

QList<CaptureFormat> CaptureWindow::formats() const
{
    return d->pipeline ? d->pipeline->formats() : QList<CaptureFormat>();
}

CaptureFormat CaptureWindow::currentFormat() const
{
    return d->pipeline ? d->pipeline->currentFormat() : CaptureFormat();
}

QList<CaptureControl> CaptureWindow::controls() const
{
    return d->pipeline ? d->pipeline->controls() : QList<CaptureControl>();
}

bool CaptureWindow::setControl(const QString &name, int value)
{
    return d->pipeline && d->pipeline->setControl(name, value);
}

void CaptureWindow::reportError(int errorId, const QString &text)
{
    // A failed pipeline is finished; stopping it frees the device for the
    // next connection while the last frame stays on show.
    if (d->pipeline)
        d->pipeline->stop();
    if (const CaptureCallback callback = d->error)
        callback(this, errorId, text);
}

void CaptureWindow::reportStatus(int statusId, const QString &text)
{
    if (const CaptureCallback callback = d->status)
        callback(this, statusId, text);
}

void CaptureWindow::paintEvent(QPaintEvent *)
{
    // An unconnected window shows nothing.
    if (!d->pipeline)
        return;
    QPainter painter(this);
    const auto [frame, sequence] = d->slot->newest();
    d->painted = sequence;
    QRect picture;
    if (!frame.isNull()) {
        picture = d->scale ? rect() : QRect(QPoint(0, 0), frame.size());
        painter.drawImage(picture, frame);
    }
    for (const QRect &uncovered : QRegion(rect()).subtracted(picture))
        painter.fillRect(uncovered, Qt::black);
}

QString captureControlKey(const QString &controlName)
{
    QString key = QStringLiteral("cap");
    for (const QChar c : controlName.toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            key += c;
    return key;
}

void storeCaptureFormat(const CaptureFormat &format)
{
    writeSetting(QStringLiteral("capwidth"), QString::number(format.width));
    writeSetting(QStringLiteral("capheight"), QString::number(format.height));
    QString rate;
    if (!format.rates.isEmpty()) {
        const CaptureFrameRate r = format.rates.first();
        rate = QString::number(r.numerator);
        if (r.denominator != 1)
            rate += QLatin1Char('/') + QString::number(r.denominator);
    }
    writeSetting(QStringLiteral("capfps"), rate);
}

QString captureDriverName(int index)
{
    const auto driver = capture::findDriver(index);
    return driver ? driver->description : QString();
}

void ConnectCamera(QWidget *parent, CaptureState &state)
{
    // A window whose driver refused to connect, failed or lost its camera
    // holds no device; it goes once the new one covers it, so that a booth
    // whose camera comes and goes for months does not pile windows up.
    const QPointer<CaptureWindow> earlier = state.CapWnd;
    auto *window = new CaptureWindow(captureDriverName(0), parent);
    window->setGeometry(0, 0, 319, 239);
    window->show();
    state.CapWnd = window;
    if (earlier && !earlier->live() && earlier->parentWidget() == parent)
        delete earlier.data();

    window->setStatusCallback(OnCaptureStatus);
    window->setErrorCallback([&state](CaptureWindow *w, int errorId, const QString &text) {
        return OnCaptureError(state, w, errorId, text);
    });
    if (!window->driverConnect(0))
        return;

    window->setScale(true);
    window->setPreviewRate(66);
    window->setPreview(true);
    // A camera slower than the status request is sized by its first frame.
    if (!SizeCaptureWindow(window, state))
        QObject::connect(
            window, &CaptureWindow::firstFrameArrived, window, [window, &state] { SizeCaptureWindow(window, state); },
            Qt::SingleShotConnection);
    state.CameraOnline = true;
}

bool SizeCaptureWindow(CaptureWindow *window, CaptureState &state)
{
    CaptureStatus status;
    if (!window || !window->getStatus(status))
        return false;
    if (status.uiImageHeight == 480) {
        window->resize(int(status.uiImageWidth), 480);
        state.CapWidth = int(status.uiImageWidth);
        state.CapHeight = 480;
    } else {
        window->resize(640, 480);
        state.CapWidth = 320;
        state.CapHeight = 240;
    }
    return true;
}

int OnCaptureError(CaptureState &state, CaptureWindow *, int errorId, const QString &)
{
    if (errorId != 0)
        state.CameraOnline = false;
    return 0;
}

int OnCaptureStatus(CaptureWindow *, int, const QString &)
{
    return 0;
}

void ClearCaptureCallbacks(CaptureState &state)
{
    if (state.CapWnd)
        state.CapWnd->clearCallbacks();
}

} // namespace xq

#include "capture/sources.h"

#include "capture/driver.h"
#include "capture/gstptr.h"
#include "platform/fonts.h"
#include "platform/gst.h"
#include "platform/log.h"

#include <QLabel>

namespace xq {
namespace {

// The cameras the GStreamer device monitor finds; one at a time per process
// (see setWatchingMonitor). Its device providers post on their own threads;
// every report is queued to this object, so nothing arrives once it is gone.
class DeviceMonitorSources final : public VideoSources {
public:
    DeviceMonitorSources()
    {
        if (!ensureGStreamer())
            return;
        monitor_ = gst::adopt(gst_device_monitor_new());
        gst_device_monitor_add_filter(monitor_.get(), "Video/Source", nullptr);
        const gst::Ptr<GstBus> bus(gst_device_monitor_get_bus(monitor_.get()));
        gst_bus_set_sync_handler(bus.get(), &DeviceMonitorSources::onBusMessage, this, nullptr);
        watching_ = gst_device_monitor_start(monitor_.get());
        if (watching_)
            capture::setWatchingMonitor(monitor_.get());
        else
            logWarning(QStringLiteral("camera: the system's video sources cannot be watched"));
    }

    ~DeviceMonitorSources() override
    {
        if (!monitor_)
            return;
        // Stopping ends the providers' threads, so no handler runs after it.
        if (watching_) {
            capture::setWatchingMonitor(nullptr);
            gst_device_monitor_stop(monitor_.get());
        }
        const gst::Ptr<GstBus> bus(gst_device_monitor_get_bus(monitor_.get()));
        gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    }

    bool watching() const override { return watching_; }

private:
    static GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer self)
    {
        static_cast<DeviceMonitorSources *>(self)->report(message);
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    void report(GstMessage *message)
    {
        GstDevice *raw = nullptr;
        const bool added = GST_MESSAGE_TYPE(message) == GST_MESSAGE_DEVICE_ADDED;
        if (added)
            gst_message_parse_device_added(message, &raw);
        else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_DEVICE_REMOVED)
            gst_message_parse_device_removed(message, &raw);
        else
            return;
        const gst::Ptr<GstDevice> device(raw);
        const QString source = capture::deviceSourceName(device.get());
        QMetaObject::invokeMethod(
            this,
            [this, added, source] {
                logWarning(QStringLiteral("camera: video source %1 %2").arg(source, added ? "added" : "removed"));
                if (added)
                    emit sourceAdded(source);
                else
                    emit sourceRemoved(source);
            },
            Qt::QueuedConnection);
    }

    gst::Ptr<GstDeviceMonitor> monitor_;
    bool watching_ = false;
};

// The virtual camera's socket. Reports are queued as the device monitor's
// are, so a screen meets them in the same order of events.
class VirtualSources final : public VideoSources {
public:
    VirtualSources()
    {
        connect(
            &capture::VirtualSocket::instance(), &capture::VirtualSocket::changed, this,
            [this](bool plugged) {
                if (plugged)
                    emit sourceAdded(capture::VirtualSourceName);
                else
                    emit sourceRemoved(capture::VirtualSourceName);
            },
            Qt::QueuedConnection);
    }

    bool watching() const override { return true; }
};

// XQPAI_CAMERA "none", or a name that is no driver: no source ever comes.
class NoSources final : public VideoSources {};

} // namespace

VideoSources::~VideoSources() = default;

std::unique_ptr<VideoSources> VideoSources::watch()
{
    const QString choice = qEnvironmentVariable("XQPAI_CAMERA").trimmed();
    if (choice.isEmpty())
        return std::make_unique<DeviceMonitorSources>();
    if (choice == QLatin1String("test") || choice.startsWith(QLatin1String("test:")) ||
        choice.startsWith(QLatin1String("file:")))
        return std::make_unique<VirtualSources>();
    return std::make_unique<NoSources>();
}

void setVirtualCameraPlugged(bool plugged)
{
    capture::VirtualSocket::instance().setPlugged(plugged);
}

QLabel *makeNoCameraLine(QWidget *screen, const QRect &geometry)
{
    auto *line = new QLabel(screen);
    line->setObjectName(QStringLiteral("lblCamera"));
    line->setGeometry(geometry);
    line->setAlignment(Qt::AlignCenter);
    line->setFont(uiFont(QStringLiteral("宋体"), 12, true));
    line->setStyleSheet(QStringLiteral("QLabel { color: rgb(255,255,0); background: rgb(44,125,230); }"));
    line->hide();
    return line;
}

} // namespace xq

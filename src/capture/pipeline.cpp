#include "capture/pipeline.h"

#include "capture/v4l2controls.h"
#include "platform/log.h"
#include "platform/settings.h"

#include <QFile>
#include <gst/video/colorbalance.h>
#include <gst/video/video.h>

#include <algorithm>
#include <utility>

namespace xq::capture {

// A hundred per error domain plus the domain's code.
int captureMessageId(GQuark domain, int code)
{
    int base = 500;
    if (domain == GST_CORE_ERROR)
        base = 100;
    else if (domain == GST_LIBRARY_ERROR)
        base = 200;
    else if (domain == GST_RESOURCE_ERROR)
        base = 300;
    else if (domain == GST_STREAM_ERROR)
        base = 400;
    return base + qBound(0, code, 99);
}

namespace {

// 32-bit pixels with the bytes in the order QImage::Format_RGB32 keeps them.
const char *kFrameCaps = G_BYTE_ORDER == G_LITTLE_ENDIAN ? "video/x-raw,format=BGRx" : "video/x-raw,format=xRGB";

// A frame shown without copying: the image keeps the sample mapped until the
// last copy of the image is gone.
struct MappedFrame {
    GstSample *sample = nullptr;
    GstVideoFrame frame;
};

void releaseFrame(void *info)
{
    auto *mapped = static_cast<MappedFrame *>(info);
    gst_video_frame_unmap(&mapped->frame);
    gst_sample_unref(mapped->sample);
    delete mapped;
}

// The software picture controls: a pass-through until a value moves.
constexpr const char *kBalanceName = "balance";

// Caps that ask the source for `format`, raw or as JPEG; empty format = any.
gst::Ptr<GstCaps> sourceCaps(const CaptureFormat &format)
{
    if (format.width <= 0 || format.height <= 0)
        return gst::Ptr<GstCaps>(gst_caps_new_any());
    gst::Ptr<GstCaps> caps(gst_caps_new_empty());
    for (const char *media : {"video/x-raw", "image/jpeg"}) {
        GstStructure *s = gst_structure_new(media, "width", G_TYPE_INT, format.width, "height", G_TYPE_INT,
                                            format.height, nullptr);
        for (const CaptureFrameRate &rate : format.rates)
            gst_structure_set(s, "framerate", GST_TYPE_FRACTION, rate.numerator, rate.denominator, nullptr);
        gst_caps_append_structure(caps.get(), s);
    }
    return caps;
}

// Links the first video stream a decoder finds to `target`.
void linkDecodedVideo(GstElement *, GstPad *pad, gpointer target)
{
    gst::Ptr<GstCaps> caps(gst_pad_get_current_caps(pad));
    if (!caps)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    if (!caps || gst_caps_is_empty(caps.get()) ||
        !g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps.get(), 0)), "video/"))
        return;
    const gst::Ptr<GstPad> sinkPad(gst_element_get_static_pad(GST_ELEMENT(target), "sink"));
    if (sinkPad && !gst_pad_is_linked(sinkPad.get()))
        gst_pad_link(pad, sinkPad.get());
}

// Calls `visit` with every channel of the software picture controls.
template <typename Visit>
void forEachChannel(GstElement *pipeline, Visit visit)
{
    if (!pipeline)
        return;
    const gst::Ptr<GstElement> element(gst_bin_get_by_name(GST_BIN(pipeline), kBalanceName));
    if (!element)
        return;
    GstColorBalance *balance = GST_COLOR_BALANCE(element.get());
    for (const GList *l = gst_color_balance_list_channels(balance); l; l = l->next)
        visit(balance, GST_COLOR_BALANCE_CHANNEL(l->data));
}

// Control names compare as their settings keys do: "BRIGHTNESS" is "Brightness".
bool sameControl(const QString &a, const QString &b)
{
    return captureControlKey(a) == captureControlKey(b);
}

// The virtual camera's slow start: what its source makes before the time it
// was given is dropped, then the probe goes.
GstPadProbeReturn dropEarlyBuffers(GstPad *, GstPadProbeInfo *info, gpointer lateMs)
{
    const GstClockTime pts = GST_BUFFER_PTS(GST_PAD_PROBE_INFO_BUFFER(info));
    if (GST_CLOCK_TIME_IS_VALID(pts) && pts < GstClockTime(GPOINTER_TO_INT(lateMs)) * GST_MSECOND)
        return GST_PAD_PROBE_DROP;
    return GST_PAD_PROBE_REMOVE;
}

} // namespace

CapturePipeline::CapturePipeline(std::shared_ptr<FrameSlot> slot) : slot_(std::move(slot)) {}

CapturePipeline::~CapturePipeline()
{
    stop();
}

bool CapturePipeline::start(Driver driver)
{
    stop();
    driver_ = std::move(driver);
    framesBeforeRound_ = slot_->sequence();
    {
        std::lock_guard lock(mutex_);
        imageSize_ = QSize();
        imageRate_ = {};
        failed_ = false;
    }
    const auto reach = [this](GstState state) {
        return gst_element_set_state(pipeline_.get(), state) != GST_STATE_CHANGE_FAILURE;
    };
    // A device lists its controls only once it is open, which READY does.
    bool started = build(chooseFormat(driver_)) && reach(GST_STATE_READY);
    if (started) {
        applyStoredControls();
        started = reach(GST_STATE_PLAYING);
    }
    if (!started)
        stop();
    else if (driver_.kind != Driver::Kind::Device)
        connect(&VirtualSocket::instance(), &VirtualSocket::changed, this, &CapturePipeline::onVirtualSocket,
                Qt::UniqueConnection);
    return started;
}

void CapturePipeline::onVirtualSocket(bool plugged)
{
    if (plugged || !source_)
        return;
    // What a camera source posts when its device node goes away.
    const gst::Ptr<GError> error(
        g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "The virtual camera was unplugged."));
    gst_element_post_message(source_, gst_message_new_error(GST_OBJECT(source_), error.get(), nullptr));
}

void CapturePipeline::setStreaming(bool on)
{
    if (pipeline_)
        gst_element_set_state(pipeline_.get(), on ? GST_STATE_PLAYING : GST_STATE_PAUSED);
}

bool CapturePipeline::build(const CaptureFormat &format)
{
    pipeline_ = gst::sink(gst_pipeline_new("capture"));
    GstBin *bin = GST_BIN(pipeline_.get());
    bool complete = true;
    const auto add = [&](GstElement *element) {
        if (element)
            gst_bin_add(bin, element);
        complete = complete && element;
        return element;
    };
    const auto make = [&](const char *factory) { return add(gst_element_factory_make(factory, nullptr)); };
    using Kind = Driver::Kind;
    const Kind kind = driver_.kind;

    // Source part: raw video comes out of `head`, or out of `decoder`'s pads.
    GstElement *head = nullptr;
    GstElement *decoder = nullptr;
    if (kind == Kind::Test) {
        head = make("videotestsrc");
        if (head) {
            g_object_set(head, "is-live", TRUE, nullptr);
            if (!driver_.pattern.isEmpty())
                gst_util_set_object_arg(G_OBJECT(head), "pattern", driver_.pattern.toUtf8().constData());
            if (driver_.lateMs > 0) {
                const gst::Ptr<GstPad> pad(gst_element_get_static_pad(head, "src"));
                gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, dropEarlyBuffers,
                                  GINT_TO_POINTER(driver_.lateMs), nullptr);
            }
        }
    } else if (kind == Kind::Device) {
        head = add(gst_device_create_element(driver_.device.get(), nullptr));
    } else {
        head = make("filesrc");
        if (head)
            g_object_set(head, "location", QFile::encodeName(driver_.path).constData(), nullptr);
    }
    GstElement *filter = nullptr;
    if (kind == Kind::Test || kind == Kind::Device) {
        filter = make("capsfilter");
        if (filter)
            g_object_set(filter, "caps", sourceCaps(format).get(), nullptr);
    }
    if (kind != Kind::Test)
        decoder = make("decodebin");

    // Picture part: a still picture becomes a live stream; every driver gets
    // software picture controls for what its device cannot do itself.
    GstElement *freeze = nullptr;
    if (kind == Kind::Picture) {
        freeze = make("imagefreeze");
        if (freeze)
            g_object_set(freeze, "is-live", TRUE, nullptr);
    }
    GstElement *scale = make("videoscale");
    GstElement *balance = add(gst_element_factory_make("videobalance", kBalanceName));
    GstElement *convert = make("videoconvert");
    GstElement *appsink = make("appsink");
    if (!complete)
        return false;

    // Square pixels: the scaler keeps the picture's shape when it has to
    // shrink it to the largest size.
    const QByteArray frameCapsText = QByteArray(kFrameCaps) + ",pixel-aspect-ratio=(fraction)1/1,width=(int)[1," +
                                  QByteArray::number(MaxCaptureSide) + "],height=(int)[1," +
                                  QByteArray::number(MaxCaptureSide) + "]";
    const gst::Ptr<GstCaps> frameCaps(gst_caps_from_string(frameCapsText.constData()));
    // A device is shown as fast as it delivers; files and test pictures
    // follow the clock.
    g_object_set(appsink, "caps", frameCaps.get(), "max-buffers", 1u, "drop", TRUE, "sync",
                 kind != Kind::Device, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &CapturePipeline::onNewSample;
    callbacks.new_preroll = &CapturePipeline::onNewPreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, this, nullptr);

    source_ = head;
    // Where raw video enters the picture part.
    GstElement *videoIn = scale;
    complete = gst_element_link(scale, balance);
    if (freeze) {
        complete = complete && gst_element_link(freeze, videoIn);
        videoIn = freeze;
    }
    complete = complete && gst_element_link(balance, convert) && gst_element_link(convert, appsink);
    GstElement *sourceEnd = filter ? filter : head;
    if (filter)
        complete = complete && gst_element_link(head, filter);
    if (decoder) {
        complete = complete && gst_element_link(sourceEnd, decoder);
        g_signal_connect(decoder, "pad-added", G_CALLBACK(linkDecodedVideo), videoIn);
    } else {
        complete = complete && gst_element_link(sourceEnd, videoIn);
    }

    const gst::Ptr<GstBus> bus(gst_element_get_bus(pipeline_.get()));
    gst_bus_set_sync_handler(bus.get(), &CapturePipeline::busSyncHandler, this, nullptr);
    return complete;
}

void CapturePipeline::stop()
{
    if (!pipeline_)
        return;
    // Going to NULL joins the streaming threads, so no callback runs after it.
    gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    const gst::Ptr<GstBus> bus(gst_element_get_bus(pipeline_.get()));
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    pipeline_.reset();
    source_ = nullptr;
    noteFailure();
}

void CapturePipeline::noteFailure()
{
    {
        std::lock_guard lock(mutex_);
        failed_ = true;
    }
    changed_.notify_all();
}

std::optional<QSize> CapturePipeline::waitForImageSize(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return imageSize_.isValid() || failed_; });
    if (imageSize_.isValid())
        return imageSize_;
    return std::nullopt;
}

int CapturePipeline::deviceFd() const
{
    int fd = -1;
    if (driver_.kind == Driver::Kind::Device && source_ &&
        g_object_class_find_property(G_OBJECT_GET_CLASS(source_), "device-fd"))
        g_object_get(source_, "device-fd", &fd, nullptr);
    return fd;
}

CaptureFormat CapturePipeline::currentFormat() const
{
    std::lock_guard lock(mutex_);
    CaptureFormat format{imageSize_.width(), imageSize_.height(), {}};
    if (imageSize_.isValid() && imageRate_.numerator > 0)
        format.rates.append(imageRate_);
    return format;
}

QList<CaptureControl> CapturePipeline::controls() const
{
    QList<CaptureControl> out = v4l2Controls(deviceFd());
    QStringList own;
    for (const CaptureControl &c : out)
        own.append(captureControlKey(c.name));
    forEachChannel(pipeline_.get(), [&](GstColorBalance *balance, GstColorBalanceChannel *channel) {
        const QString name = QString::fromUtf8(channel->label);
        if (!own.contains(captureControlKey(name)))
            out.append({name, channel->min_value, channel->max_value, gst_color_balance_get_value(balance, channel),
                        softwareDefaults_.value(name), 1});
    });
    return out;
}

bool CapturePipeline::setControl(const QString &name, int value)
{
    const int fd = deviceFd();
    const QList<CaptureControl> own = v4l2Controls(fd);
    if (std::any_of(own.begin(), own.end(), [&](const CaptureControl &c) { return sameControl(c.name, name); }))
        return setV4l2Control(fd, name, value);
    bool done = false;
    forEachChannel(pipeline_.get(), [&](GstColorBalance *balance, GstColorBalanceChannel *channel) {
        if (!done && sameControl(QString::fromUtf8(channel->label), name) && value >= channel->min_value &&
            value <= channel->max_value) {
            gst_color_balance_set_value(balance, channel, value);
            done = true;
        }
    });
    return done;
}

void CapturePipeline::applyStoredControls()
{
    softwareDefaults_.clear();
    forEachChannel(pipeline_.get(), [this](GstColorBalance *balance, GstColorBalanceChannel *channel) {
        softwareDefaults_.insert(QString::fromUtf8(channel->label), gst_color_balance_get_value(balance, channel));
    });
    for (const CaptureControl &c : controls()) {
        int value = 0;
        if (readSettingInt(captureControlKey(c.name), value) && value != c.value)
            setControl(c.name, value);
    }
}

GstFlowReturn CapturePipeline::store(GstSample *taken)
{
    gst::Ptr<GstSample> sample(taken);
    if (!sample)
        return GST_FLOW_FLUSHING;
    GstCaps *caps = gst_sample_get_caps(sample.get());
    GstBuffer *buffer = gst_sample_get_buffer(sample.get());
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return GST_FLOW_ERROR;
    auto mapped = std::make_unique<MappedFrame>();
    if (!gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ))
        return GST_FLOW_ERROR;
    mapped->sample = sample.release();
    const QSize size(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
    const CaptureFrameRate rate{GST_VIDEO_INFO_FPS_N(&info), qMax(1, GST_VIDEO_INFO_FPS_D(&info))};
    const auto *pixels = static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0);
    slot_->put(QImage(pixels, size.width(), size.height(), stride, QImage::Format_RGB32, releaseFrame,
                      mapped.release()));
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        if (imageSize_ == size && imageRate_ == rate)
            return GST_FLOW_OK;
        first = !imageSize_.isValid();
        imageSize_ = size;
        imageRate_ = rate;
    }
    changed_.notify_all();
    if (first)
        emit firstImageArrived();
    return GST_FLOW_OK;
}

GstFlowReturn CapturePipeline::onNewSample(GstAppSink *sink, gpointer self)
{
    return static_cast<CapturePipeline *>(self)->store(gst_app_sink_pull_sample(sink));
}

GstFlowReturn CapturePipeline::onNewPreroll(GstAppSink *sink, gpointer self)
{
    return static_cast<CapturePipeline *>(self)->store(gst_app_sink_pull_preroll(sink));
}

GstBusSyncReply CapturePipeline::busSyncHandler(GstBus *, GstMessage *message, gpointer self)
{
    static_cast<CapturePipeline *>(self)->onBusMessage(message);
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// A video file plays in a loop, like a camera that never ends. A round that
// brought no frame means the file has nothing left to show (it was cut short
// or emptied while playing): starting over again would only spin, so the
// camera is reported lost instead.
void CapturePipeline::playAgain()
{
    if (!pipeline_)
        return;
    const std::uint64_t delivered = slot_->sequence();
    if (delivered == framesBeforeRound_) {
        logWarning(QStringLiteral("camera %1: no picture since the file was started again; it is no longer read")
                       .arg(driver_.description));
        noteFailure();
        emit errorOccurred(captureMessageId(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ),
                           QStringLiteral("摄像头的视频文件读不出画面了，请检查这个文件后重新连接摄像头。"));
        return;
    }
    framesBeforeRound_ = delivered;
    gst_element_seek_simple(pipeline_.get(), GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
}

// Runs on whichever thread posted the message; everything that acts on it is
// queued to this object, so nothing arrives once the object is gone.
void CapturePipeline::onBusMessage(GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_WARNING: {
        const bool isError = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
        GError *raw = nullptr;
        if (isError)
            gst_message_parse_error(message, &raw, nullptr);
        else
            gst_message_parse_warning(message, &raw, nullptr);
        const gst::Ptr<GError> error(raw);
        const int id = captureMessageId(error->domain, error->code);
        const QString text = QString::fromUtf8(error->message);
        // Logged here, on the posting thread: an error while starting reaches
        // no screen, because the failed pipeline is gone before the queued
        // signal would run.
        logWarning(QStringLiteral("camera %1 %2 (%3): %4")
                       .arg(isError ? QStringLiteral("error") : QStringLiteral("warning"))
                       .arg(id)
                       .arg(driver_.description, text));
        if (isError)
            noteFailure();
        QMetaObject::invokeMethod(
            this,
            [this, isError, id, text] {
                if (isError)
                    emit errorOccurred(id, text);
                else
                    emit statusReported(id, text);
            },
            Qt::QueuedConnection);
        break;
    }
    case GST_MESSAGE_EOS:
        QMetaObject::invokeMethod(this, &CapturePipeline::playAgain, Qt::QueuedConnection);
        break;
    case GST_MESSAGE_LATENCY:
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (pipeline_)
                    gst_bin_recalculate_latency(GST_BIN(pipeline_.get()));
            },
            Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

} // namespace xq::capture

#pragma once
// Internal: one GStreamer pipeline that feeds a capture window.
#include "capture/driver.h"
#include "capture/frameslot.h"

#include <QHash>
#include <QObject>
#include <gst/app/gstappsink.h>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace xq::capture {

// The id of a GStreamer error or warning reported to the error and status
// callbacks: never 0, which means "the earlier error is cleared".
int captureMessageId(GQuark domain, int code);

// Owns the pipeline of one connected driver. Frames go straight from the
// streaming thread into the frame slot; everything else the pipeline has to
// say reaches the user-interface thread as a queued signal.
class CapturePipeline : public QObject {
    Q_OBJECT
public:
    explicit CapturePipeline(std::shared_ptr<FrameSlot> slot);
    ~CapturePipeline() override;

    // Builds the pipeline for `driver` and starts it; false when it cannot
    // start (device missing or busy, file unreadable, element missing).
    bool start(Driver driver);
    // Stops the stream and lets go of the device; the last frame stays.
    void stop();
    // Pauses or resumes the stream; the device stays open, so the picture
    // comes back at once.
    void setStreaming(bool on);
    // Whether the stream was started and has not been stopped since.
    bool running() const { return pipeline_ != nullptr; }
    // The source the driver reads, as a watch of video sources names it.
    const QString &source() const { return driver_.source; }

    // The size of the images delivered, once the first one has come; nothing
    // when none comes within `timeout` or the pipeline failed first.
    std::optional<QSize> waitForImageSize(std::chrono::milliseconds timeout) const;

    const QList<CaptureFormat> &formats() const { return driver_.formats; }
    // The size and rate of the newest image; empty before the first one.
    CaptureFormat currentFormat() const;
    QList<CaptureControl> controls() const;
    bool setControl(const QString &name, int value);

    // The pipeline itself, for tests that need to stage a device failure.
    GstElement *element() const { return pipeline_.get(); }

signals:
    void errorOccurred(int errorId, const QString &text);
    void statusReported(int statusId, const QString &text);
    // The first image of this connection is in the frame slot.
    void firstImageArrived();

private:
    bool build(const CaptureFormat &format);
    void applyStoredControls();
    // The open V4L2 device behind a camera source, -1 for other sources.
    int deviceFd() const;
    GstFlowReturn store(GstSample *sample);
    void onBusMessage(GstMessage *message);
    void noteFailure();
    // The end of a video file: back to its start, or the camera is lost.
    void playAgain();
    // The virtual camera pulled out of its socket fails as a device does.
    void onVirtualSocket(bool plugged);

    static GstFlowReturn onNewSample(GstAppSink *sink, gpointer self);
    static GstFlowReturn onNewPreroll(GstAppSink *sink, gpointer self);
    static GstBusSyncReply busSyncHandler(GstBus *bus, GstMessage *message, gpointer self);

    std::shared_ptr<FrameSlot> slot_;
    Driver driver_;
    gst::Ptr<GstElement> pipeline_;
    GstElement *source_ = nullptr; // owned by the pipeline
    // Software control values before any stored value was applied.
    QHash<QString, int> softwareDefaults_;
    // Frames delivered when the current round of a looping file began.
    std::uint64_t framesBeforeRound_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    QSize imageSize_;
    CaptureFrameRate imageRate_;
    bool failed_ = false;
};

} // namespace xq::capture

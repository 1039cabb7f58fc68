/*
 * Renders a short test clip to disk by building a GStreamer pipeline from a launch string,
 * pointing its sink named out at the path and running it until it finishes. The pipeline is
 * started, then its bus is polled for end-of-stream or an error. Only end-of-stream counts as
 * written.
 */
#include "videoclip.h"

#include "capture/gstptr.h"
#include "platform/gst.h"

#include <QFile>

namespace xq::test {

bool writeVideoClip(const QString &path, QSize size, int frames, const char *pattern)
{
    if (!ensureGStreamer())
        return false;
    const QByteArray description = QStringLiteral("videotestsrc num-buffers=%1 pattern=%2 "
                                                  "! video/x-raw,width=%3,height=%4,framerate=30/1 "
                                                  "! jpegenc ! avimux ! filesink name=out")
                                       .arg(frames)
                                       .arg(QLatin1String(pattern))
                                       .arg(size.width())
                                       .arg(size.height())
                                       .toUtf8();
    const gst::Ptr<GstElement> writer(gst_parse_launch(description.constData(), nullptr));
    if (!writer)
        return false;
    const gst::Ptr<GstElement> out(gst_bin_get_by_name(GST_BIN(writer.get()), "out"));
    g_object_set(out.get(), "location", QFile::encodeName(path).constData(), nullptr);
    gst_element_set_state(writer.get(), GST_STATE_PLAYING);
    const gst::Ptr<GstBus> bus(gst_element_get_bus(writer.get()));
    // Waits at most ten seconds. A timeout leaves done null, so the call reports false.
    GstMessage *done =
        gst_bus_timed_pop_filtered(bus.get(), 10 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool written = done && GST_MESSAGE_TYPE(done) == GST_MESSAGE_EOS;
    if (done)
        gst_message_unref(done);
    // The pipeline is returned to NULL on every path past parsing, including timeout and error,
    // before the wrappers release it.
    gst_element_set_state(writer.get(), GST_STATE_NULL);
    return written;
}

} // namespace xq::test

#include "platform/sound.h"

#include "platform/gst.h"
#include "platform/paths.h"
#include "platform/seam.h"

#include <QFileInfo>
#include <QUrl>
#include <gst/gst.h>
#include <utility>

namespace xq {
namespace {

// One playbin per sound; the bus watch tears it down when the sound ends, so
// nothing blocks the user-interface thread.
class GstSoundPlayer final : public SoundPlayer {
public:
    explicit GstSoundPlayer(const QString &audioSink) : audioSink_(audioSink.toUtf8()) {}

    bool play(const QString &path) override
    {
        if (current_ || !QFileInfo(path).isFile() || !ensureGStreamer())
            return false;
        GstElement *bin = gst_element_factory_make("playbin", nullptr);
        if (!bin)
            return false;
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
        g_object_set(bin, "uri", uri.constData(), nullptr);
        // Sound only. With playbin's default software volume, every sound
        // played leaves about 5 KB behind that is never freed (GStreamer
        // 1.22; the volume element alone does not): megabytes over a day of
        // shots at the booth. The studio never changes the volume anyway.
        gst_util_set_object_arg(G_OBJECT(bin), "flags", "audio");
        if (!audioSink_.isEmpty()) {
            if (GstElement *sink = gst_parse_bin_from_description(audioSink_.constData(), TRUE, nullptr))
                g_object_set(bin, "audio-sink", sink, nullptr);
        }
        GstBus *bus = gst_element_get_bus(bin);
        gst_bus_add_signal_watch(bus);
        g_signal_connect(bus, "message", G_CALLBACK(&GstSoundPlayer::onMessage), this);
        gst_object_unref(bus);
        current_ = bin;
        if (gst_element_set_state(bin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            finish();
            return false;
        }
        return true;
    }

    ~GstSoundPlayer() override
    {
        if (current_)
            finish();
    }

private:
    // End of stream or any error (no sound device, unreadable file) frees
    // the player for the next request.
    static void onMessage(GstBus *, GstMessage *msg, gpointer self)
    {
        auto *player = static_cast<GstSoundPlayer *>(self);
        const auto type = GST_MESSAGE_TYPE(msg);
        if ((type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) && player->current_)
            player->finish();
    }

    void finish()
    {
        GstElement *bin = std::exchange(current_, nullptr);
        GstBus *bus = gst_element_get_bus(bin);
        gst_bus_remove_signal_watch(bus);
        g_signal_handlers_disconnect_by_data(bus, this);
        gst_object_unref(bus);
        gst_element_set_state(bin, GST_STATE_NULL);
        gst_object_unref(bin);
    }

    QByteArray audioSink_;
    GstElement *current_ = nullptr;
};

constinit Seam<SoundPlayer> playerSeam([] { return makeGstSoundPlayer(); });

} // namespace

std::unique_ptr<SoundPlayer> makeGstSoundPlayer(const QString &audioSink)
{
    return std::make_unique<GstSoundPlayer>(audioSink);
}

void setSoundPlayer(std::unique_ptr<SoundPlayer> player)
{
    playerSeam.set(std::move(player));
}

SoundPlayer &soundPlayer()
{
    return playerSeam.get();
}

void PlayWave(const QString &path)
{
    soundPlayer().play(path);
}

QString soundFile(const QString &name)
{
    return programFile(QStringLiteral("sound/") + name);
}

} // namespace xq

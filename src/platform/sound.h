#pragma once
#include <QString>
#include <memory>

namespace xq {

// Where sounds go. The real player uses GStreamer; tests install a scripted
// one that records what was asked for.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts playing and returns at once; true when the sound started. A
    // request while a sound plays is dropped; a file that cannot be found
    // plays nothing.
    virtual bool play(const QString &path) = 0;
};

// The GStreamer player. `audioSink` names the sink element description
// (e.g. "fakesink sync=true"); empty means the desktop's default output.
std::unique_ptr<SoundPlayer> makeGstSoundPlayer(const QString &audioSink = QString());

void setSoundPlayer(std::unique_ptr<SoundPlayer> player);
SoundPlayer &soundPlayer();

// Plays a sound file asynchronously. The path is passed on unchanged (a name
// without extension stays without one).
void PlayWave(const QString &path);

// The full path of a file in the "sound" folder, e.g. soundFile("ready.wav").
QString soundFile(const QString &name);

} // namespace xq

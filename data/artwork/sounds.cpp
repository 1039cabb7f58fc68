// The program's sounds, synthesised: soft bell tones for the chimes and
// shaped noise for the shutter. 16-bit PCM, 22050 Hz, mono.
#include "artgen.h"

#include <QByteArray>
#include <QDir>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace artgen {
namespace {

constexpr int kRate = 22050;

class Track {
public:
    explicit Track(double seconds) : samples_(std::size_t(seconds * kRate), 0.0) {}

    // A bell-like note: quick attack, exponential decay, two soft overtones.
    void bell(double frequency, double start, double decay, double level = 1.0)
    {
        for (std::size_t i = std::size_t(start * kRate); i < samples_.size(); ++i) {
            const double t = double(i) / kRate - start;
            const double envelope = std::min(1.0, t / 0.004) * std::exp(-t / decay);
            const double phase = 2 * std::numbers::pi * frequency * t;
            samples_[i] += level * envelope
                * (std::sin(phase) + 0.28 * std::sin(2 * phase) * std::exp(-t / 0.08) + 0.08 * std::sin(3 * phase));
        }
    }

    // Noise through a one-pole low-pass filter (`smooth` 0 … 1, higher is
    // darker), swelling in over `rise` seconds and fading over `decay`.
    void noise(double start, double rise, double decay, double smooth, double level, quint32 seed)
    {
        Dice dice(seed);
        double low = 0;
        for (std::size_t i = std::size_t(start * kRate); i < samples_.size(); ++i) {
            const double t = double(i) / kRate - start;
            low = smooth * low + (1 - smooth) * dice.between(-1, 1);
            const double envelope = std::min(1.0, t / rise) * std::exp(-std::max(0.0, t - rise) / decay);
            samples_[i] += level * envelope * low;
        }
    }

    // A falling low tone, the thump of a moving shutter blade.
    void thump(double start, double level)
    {
        double phase = 0;
        for (std::size_t i = std::size_t(start * kRate); i < samples_.size(); ++i) {
            const double t = double(i) / kRate - start;
            phase += 2 * std::numbers::pi * (180 - 500 * t) / kRate;
            samples_[i] += level * std::exp(-t / 0.015) * std::sin(phase);
        }
    }

    // The track as a RIFF wave file, scaled so its loudest sample is 70 %.
    QByteArray wave() const
    {
        double peak = 1e-9;
        for (double s : samples_)
            peak = std::max(peak, std::abs(s));
        const quint32 dataBytes = quint32(samples_.size() * 2);
        QByteArray bytes;
        auto put16 = [&bytes](quint16 v) { char b[2]; qToLittleEndian(v, b); bytes.append(b, 2); };
        auto put32 = [&bytes](quint32 v) { char b[4]; qToLittleEndian(v, b); bytes.append(b, 4); };
        bytes.append("RIFF");
        put32(36 + dataBytes);
        bytes.append("WAVEfmt ");
        put32(16);
        put16(1); // PCM
        put16(1); // mono
        put32(kRate);
        put32(kRate * 2);
        put16(2);
        put16(16);
        bytes.append("data");
        put32(dataBytes);
        // The last 20 ms fade out so no sound ends in a click.
        const std::size_t fade = kRate / 50;
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            const double tail = std::min(1.0, double(samples_.size() - i) / fade);
            put16(quint16(qint16(std::lround(samples_[i] / peak * tail * 0.7 * 32767))));
        }
        return bytes;
    }

private:
    std::vector<double> samples_;
};

bool saveWave(const QString &path, const Track &track)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(track.wave()) >= 0 && file.commit())
        return true;
    std::fprintf(stderr, "xq_artgen: cannot write %s\n", qPrintable(path));
    return false;
}

// Note frequencies of the chimes.
constexpr double C5 = 523.25, E5 = 659.26, G5 = 783.99, C6 = 1046.50, D6 = 1174.66, E6 = 1318.51,
                 G6 = 1567.98, A6 = 1760.00;

} // namespace

bool writeSounds(const QString &folder)
{
    Track ready(0.8); // a rising major chord: ready to go
    ready.bell(C6, 0.00, 0.22);
    ready.bell(E6, 0.11, 0.22);
    ready.bell(G6, 0.22, 0.30);

    Track camera(0.32); // blade open and close: two noise clicks with thumps
    camera.noise(0.000, 0.002, 0.018, 0.35, 1.0, 21);
    camera.thump(0.000, 0.8);
    camera.noise(0.085, 0.002, 0.030, 0.55, 0.8, 22);
    camera.thump(0.085, 0.6);

    Track startTake(0.7); // a quick upward arpeggio
    startTake.bell(G5, 0.00, 0.12, 0.8);
    startTake.bell(C6, 0.07, 0.12, 0.8);
    startTake.bell(E6, 0.14, 0.12, 0.8);
    startTake.bell(G6, 0.21, 0.25);

    Track cancel(0.55); // two falling notes
    cancel.bell(E5, 0.00, 0.14);
    cancel.bell(C5, 0.14, 0.22);

    Track style(0.2); // a light tap
    style.bell(A6, 0.00, 0.05);

    Track background(0.6); // a soft swish ending in a bell
    background.noise(0.00, 0.16, 0.08, 0.85, 0.9, 23);
    background.bell(D6, 0.22, 0.18, 0.6);

    const QDir dir(folder);
    return saveWave(dir.filePath(QStringLiteral("ready.wav")), ready)
        && saveWave(dir.filePath(QStringLiteral("camera.wav")), camera)
        && saveWave(dir.filePath(QStringLiteral("starttake.wav")), startTake)
        && saveWave(dir.filePath(QStringLiteral("cancel.wav")), cancel)
        && saveWave(dir.filePath(QStringLiteral("style.wav")), style)
        // This one is asked for without an extension, so it is stored without.
        && saveWave(dir.filePath(QStringLiteral("bkphoto")), background);
}

} // namespace artgen

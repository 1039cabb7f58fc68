#pragma once
#include <QString>

class QImage;

namespace artgen {

// Each writer puts its files into `folder` and returns false (after printing
// the file that failed) when one of them cannot be written.
bool writeSkins(const QString &folder);    // skin101.jpg … skin104.jpg, skin102 as .bmp, small201.jpg … small204.jpg, camtune.jpg
bool writePictures(const QString &folder); // button-up/over/down.png, idle.jpg, credits.png
bool writePanelIcons(const QString &folder); // photo0.png … photo7.png (32 x 32), pad.png
bool writeSounds(const QString &folder);   // the six sounds of the program folder
bool writeAppIcons(const QString &folder); // xingqu-N.png, camtune-N.png for the launchers, N = 32 … 256

// Writes a picture through a temporary file; quality only matters to JPEG.
bool savePicture(const QImage &picture, const QString &path, const char *format, int quality = 92);

// A small repeatable random source, so every build makes the same bytes.
class Dice {
public:
    explicit Dice(quint32 seed) : state_(seed) {}
    double next() // uniform in [0, 1)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) / double(1u << 24);
    }
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    quint32 state_;
};

} // namespace artgen

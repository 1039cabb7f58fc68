#pragma once
// Pictures for the benchmarks of the picture code: made in memory, the same
// on every run. Other bench folders link the header-only target
// xq_benchpictures to time their own picture work on the same content.
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace xq::bench {

// A photo-like picture: smooth gradients, a few hard edges and fine noise,
// so that resampling touches every kind of neighbourhood.
inline QImage photoPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QRandomGenerator random(20240611);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(24));
            line[x] = qRgb((x * 255 / width + noise) & 255, (y * 255 / height + noise) & 255,
                           ((x / 16 + y / 16) % 2) * 160 + noise);
        }
    }
    return picture;
}

// A frame mask: white picture with black windows, as the frame library's
// black-and-white masks look.
inline QImage maskPicture(int width, int height)
{
    QImage mask(width, height, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRect(width / 8, height / 8, width / 2, height * 3 / 4));
    painter.drawRect(QRect(width * 5 / 8, height / 4, width / 4, height / 2));
    return mask;
}

} // namespace xq::bench

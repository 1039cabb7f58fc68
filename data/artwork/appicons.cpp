// The launcher icons: the studio's (a camera in a heart-pink tile) and the
// camera settings' (the same camera on blue with a slider bar), painted at
// each size rather than scaled, so small icons stay sharp.
#include "artgen.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace artgen {
namespace {

QImage appIcon(int size, QColor tile, bool slider)
{
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    QLinearGradient shade(0, 0, 0, 64);
    shade.setColorAt(0, tile.lighter(130));
    shade.setColorAt(1, tile);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // The camera body, its lens and flash.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10, 20, 44, 30), 6, 6);
    p.drawRect(QRectF(22, 15, 14, 7));
    p.setBrush(tile.darker(150));
    p.drawEllipse(QPointF(32, 35), 10, 10);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 35), 5, 5);
    p.setBrush(QColor(255, 214, 64));
    p.drawEllipse(QPointF(47, 26), 2.5, 2.5);

    if (slider) {
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(12, 54, 40, 3), 1.5, 1.5);
        p.setBrush(QColor(255, 214, 64));
        p.drawEllipse(QPointF(38, 55.5), 4, 4);
    } else {
        // A small heart on the lens' shoulder.
        QPainterPath heart;
        heart.moveTo(50, 47);
        heart.cubicTo(42, 41, 44, 35, 48, 36);
        heart.cubicTo(50, 36.5, 50, 38, 50, 38.5);
        heart.cubicTo(50, 38, 50, 36.5, 52, 36);
        heart.cubicTo(56, 35, 58, 41, 50, 47);
        p.setBrush(QColor(240, 60, 120));
        p.drawPath(heart);
    }
    return icon;
}

} // namespace

bool writeAppIcons(const QString &folder)
{
    for (int size : {32, 48, 64, 128, 256}) {
        const QString suffix = QStringLiteral("-%1.png").arg(size);
        if (!savePicture(appIcon(size, QColor(236, 96, 150), false), folder + QStringLiteral("/xingqu") + suffix, "png")
            || !savePicture(appIcon(size, QColor(70, 130, 210), true), folder + QStringLiteral("/camtune") + suffix, "png"))
            return false;
    }
    return true;
}

} // namespace artgen

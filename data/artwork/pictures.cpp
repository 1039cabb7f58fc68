// The button looks, the main screen's idle picture and the background of
// the about box's scrolling credits.
#include "artgen.h"
#include "motifs.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace artgen {
namespace {

// A glossy bar of 100 × 32: a vertical gradient, a shine over its upper half
// and a one-pixel rim. The pressed look swaps the light rim for a dark edge
// along the top and the left, as if the bar were pushed into the screen.
QImage paintButton(const QColor &top, const QColor &bottom, const QColor &rim, bool pressed)
{
    QImage picture(100, 32, QImage::Format_RGB32);
    QPainter p(&picture);
    const QRectF whole(0, 0, 100, 32);
    QLinearGradient body(0, 0, 0, 32);
    body.setColorAt(0, top);
    body.setColorAt(0.48, top.darker(112));
    body.setColorAt(0.52, bottom);
    body.setColorAt(1, bottom.lighter(118));
    p.fillRect(whole, body);
    QLinearGradient shine(0, 0, 0, 16);
    shine.setColorAt(0, QColor(255, 255, 255, pressed ? 40 : 90));
    shine.setColorAt(1, QColor(255, 255, 255, pressed ? 5 : 15));
    p.fillRect(QRectF(2, pressed ? 3 : 1, 96, 15), shine);
    p.setPen(rim);
    p.drawRect(0, 0, 99, 31);
    if (pressed) {
        p.fillRect(0, 0, 100, 2, QColor(16, 34, 70));
        p.fillRect(0, 0, 2, 32, QColor(16, 34, 70));
        p.fillRect(2, 2, 97, 1, QColor(44, 78, 130));
        p.fillRect(2, 2, 1, 29, QColor(44, 78, 130));
    } else {
        p.setPen(QColor(255, 255, 255, 200));
        p.drawLine(1, 1, 98, 1);
    }
    return picture.convertToFormat(QImage::Format_RGB888);
}

void paintPhotoCard(QPainter &p, QPointF at, qreal angle, const QColor &fill, Motif motif, const QColor &motifColour)
{
    p.save();
    p.translate(at);
    p.rotate(angle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(QRectF(-23, -27, 50, 58), 3, 3);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(-25, -29, 50, 58), 3, 3);
    QLinearGradient photo(0, -24, 0, 16);
    photo.setColorAt(0, fill.lighter(130));
    photo.setColorAt(1, fill);
    p.setBrush(photo);
    p.drawRect(QRectF(-21, -25, 42, 40));
    paintMotif(p, motif, QPointF(0, -5), 22, 0, motifColour, 255);
    p.restore();
}

// A friendly camera among a few flying photo stickers.
QImage paintIdle()
{
    QImage picture(320, 240, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, 320, 240);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(196, 230, 255));
    sky.setColorAt(1, QColor(255, 222, 238));
    p.fillRect(whole, sky);
    Dice dice(5);
    for (int i = 0; i < 26; ++i) {
        const Motif motif = i % 2 ? Motif::Sparkle : Motif::Heart;
        const QColor colour = i % 2 ? QColor(255, 255, 255) : QColor(255, 150, 190);
        paintMotif(p, motif, QPointF(dice.between(0, 320), dice.between(0, 240)), dice.between(8, 16),
                   dice.between(-30, 30), colour, 160);
    }
    paintPhotoCard(p, QPointF(52, 62), -14, QColor(120, 190, 255), Motif::Star, QColor(255, 236, 120));
    paintPhotoCard(p, QPointF(272, 58), 12, QColor(255, 160, 200), Motif::Heart, QColor(235, 60, 130));
    paintPhotoCard(p, QPointF(276, 186), -8, QColor(140, 210, 120), Motif::Leaf, QColor(50, 140, 60));

    // Body with a grip band, a hump for the viewfinder and a shutter button.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawRoundedRect(QRectF(86, 98, 156, 104), 20, 20);
    QLinearGradient body(0, 76, 0, 196);
    body.setColorAt(0, QColor(255, 196, 90));
    body.setColorAt(1, QColor(236, 132, 44));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(122, 70, 56, 30), 8, 8);
    p.setBrush(QColor(240, 70, 90));
    p.drawRoundedRect(QRectF(92, 80, 26, 14), 5, 5);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(80, 90, 160, 104), 20, 20);
    p.setBrush(QColor(120, 70, 40, 70));
    p.drawRect(QRectF(80, 112, 160, 12));
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRoundedRect(QRectF(88, 94, 144, 14), 7, 7);
    p.setBrush(QColor(255, 250, 210));
    p.drawRoundedRect(QRectF(198, 100, 28, 16), 4, 4);

    // The lens: rings from a light rim to a deep glass with two reflections.
    const QPointF centre(160, 146);
    const struct {
        qreal radius;
        QColor colour;
    } rings[] = {{42, QColor(250, 250, 250)}, {36, QColor(70, 70, 84)}, {30, QColor(40, 40, 52)}};
    for (const auto &ring : rings) {
        p.setBrush(ring.colour);
        p.drawEllipse(centre, ring.radius, ring.radius);
    }
    QRadialGradient glass(centre + QPointF(-6, -8), 30);
    glass.setColorAt(0, QColor(110, 160, 255));
    glass.setColorAt(0.6, QColor(40, 60, 140));
    glass.setColorAt(1, QColor(16, 20, 48));
    p.setBrush(glass);
    p.drawEllipse(centre, 25, 25);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(centre + QPointF(-9, -10), 7, 5);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawEllipse(centre + QPointF(9, 9), 3, 3);

    // A smile of sparkles coming out of the flash.
    paintMotif(p, Motif::Sparkle, QPointF(232, 86), 24, 0, QColor(255, 240, 150), 255);
    return picture;
}

// The pale card behind the red credits: a light gradient, a few faint stars
// and a thin rim.
QImage paintCredits()
{
    QImage picture(302, 102, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient card(0, 0, 0, 102);
    card.setColorAt(0, QColor(255, 252, 236));
    card.setColorAt(1, QColor(255, 236, 206));
    p.fillRect(QRectF(0, 0, 302, 102), card);
    Dice dice(3);
    for (int i = 0; i < 18; ++i)
        paintMotif(p, Motif::Star, QPointF(dice.between(0, 302), dice.between(0, 102)), dice.between(6, 12),
                   dice.between(-30, 30), QColor(255, 200, 120), 90);
    p.setPen(QColor(230, 190, 140));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 301, 101));
    return picture.convertToFormat(QImage::Format_RGB888);
}

} // namespace

bool writePictures(const QString &folder)
{
    const QDir dir(folder);
    return savePicture(paintButton(QColor(124, 182, 240), QColor(44, 108, 204), QColor(24, 66, 140), false),
                       dir.filePath(QStringLiteral("button-up.png")), "PNG")
        && savePicture(paintButton(QColor(150, 204, 252), QColor(62, 134, 228), QColor(36, 86, 170), false),
                       dir.filePath(QStringLiteral("button-over.png")), "PNG")
        && savePicture(paintButton(QColor(96, 156, 220), QColor(40, 100, 190), QColor(24, 66, 140), true),
                       dir.filePath(QStringLiteral("button-down.png")), "PNG")
        && savePicture(paintIdle(), dir.filePath(QStringLiteral("idle.jpg")), "JPEG")
        && savePicture(paintCredits(), dir.filePath(QStringLiteral("credits.png")), "PNG");
}

} // namespace artgen

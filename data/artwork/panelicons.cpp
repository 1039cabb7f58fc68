// The eight 32 x 32 buttons of the digital-photo panel and the background
// of the frame grid's side pad.
#include "artgen.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace artgen {
namespace {

const QColor kInk(24, 52, 110);

// A rounded blue tile the symbol is drawn on, 32 x 32.
QImage tile()
{
    QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, 32);
    shade.setColorAt(0, QColor(236, 244, 255));
    shade.setColorAt(1, QColor(170, 200, 240));
    p.setBrush(shade);
    p.setPen(QPen(kInk, 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);
    return picture;
}

// An arrow pointing up, turned by `degrees` about the tile's centre.
QImage arrow(qreal degrees)
{
    QImage picture = tile();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(16, 16);
    p.rotate(degrees);
    QPainterPath head;
    head.moveTo(0, -11);
    head.lineTo(9, 0);
    head.lineTo(3, 0);
    head.lineTo(3, 10);
    head.lineTo(-3, 10);
    head.lineTo(-3, 0);
    head.lineTo(-9, 0);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(head);
    return picture;
}

// A magnifying glass with a plus (zoom in) or a minus (zoom out).
QImage magnifier(bool plus)
{
    QImage picture = tile();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(27, 27));
    p.setBrush(Qt::white);
    p.setPen(QPen(kInk, 2.5));
    p.drawEllipse(QPointF(13, 13), 8, 8);
    p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(9, 13), QPointF(17, 13));
    if (plus)
        p.drawLine(QPointF(13, 9), QPointF(13, 17));
    return picture;
}

// An open folder holding a small photo: "open a photo".
QImage openFolder()
{
    QImage picture = tile();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(250, 214, 92));
    p.drawRect(QRectF(5, 10, 22, 16));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 5, 14, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 170, 90));
    p.drawEllipse(QPointF(16, 11), 3, 3);
    QPainterPath flap;
    flap.moveTo(5, 26);
    flap.lineTo(9, 15);
    flap.lineTo(29, 15);
    flap.lineTo(27, 26);
    flap.closeSubpath();
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(246, 190, 60));
    p.drawPath(flap);
    return picture;
}

// Four corners around a centre point: "fit and centre".
QImage fitAndCentre()
{
    QImage picture = tile();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QPointF corners[4] = {{6, 6}, {26, 6}, {26, 26}, {6, 26}};
    for (const QPointF &c : corners) {
        const qreal dx = c.x() < 16 ? 6 : -6, dy = c.y() < 16 ? 6 : -6;
        p.drawPolyline(QList<QPointF>{c + QPointF(dx, 0), c, c + QPointF(0, dy)});
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 40, 40));
    p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
    return picture;
}

// The side pad of the frame grid: a soft vertical blend with a rim.
QImage pad()
{
    QImage picture(125, 393, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient shade(0, 0, 0, 393);
    shade.setColorAt(0, QColor(206, 226, 250));
    shade.setColorAt(1, QColor(128, 128, 238));
    p.fillRect(picture.rect(), shade);
    p.setPen(QPen(QColor(60, 60, 160), 2));
    p.drawRect(QRectF(1, 1, 123, 391));
    return picture;
}

} // namespace

bool writePanelIcons(const QString &folder)
{
    const QDir dir(folder);
    // In the order of the panel's buttons: open, up, left, fit, right,
    // zoom in, down, zoom out.
    const QImage icons[8] = {openFolder(), arrow(0),       arrow(-90), fitAndCentre(),
                             arrow(90),    magnifier(true), arrow(180), magnifier(false)};
    for (int i = 0; i < 8; ++i)
        if (!savePicture(icons[i], dir.filePath(QStringLiteral("photo%1.png").arg(i)), "PNG"))
            return false;
    return savePicture(pad(), dir.filePath(QStringLiteral("pad.png")), "PNG");
}

} // namespace artgen

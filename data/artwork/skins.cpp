// The four skins: an 800 × 600 screen background each and a 428 × 321
// picture for the splash and about boxes in the same colours.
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

// Where the screens put their parts: the preview covers the white area, the
// buttons stand in the column, the banner and the logo lie on the bar.
constexpr QRect kPreview(28, 26, 640, 480);
constexpr QRectF kColumn(680, 6, 114, 514);
constexpr QRectF kBar(6, 524, 788, 70);

struct Theme {
    int id;
    bool bitmap;            // stored as an uncompressed bitmap instead of JPEG
    QColor light, deep;     // the patterned border, top left to bottom right
    QColor columnTop, columnBottom;
    QColor barTop, barBottom;
    QColor band;            // the band framing the preview
    QColor motifA, motifB;
    Motif motif;
    quint32 seed;
};

const Theme kThemes[] = {
    {101, false, QColor(255, 222, 236), QColor(250, 150, 196), QColor(240, 120, 170), QColor(196, 62, 128),
     QColor(210, 70, 140), QColor(150, 36, 98), QColor(255, 130, 180), QColor(255, 255, 255),
     QColor(235, 60, 130), Motif::Heart, 7},
    {102, true, QColor(170, 215, 255), QColor(52, 118, 218), QColor(44, 88, 180), QColor(18, 44, 120),
     QColor(28, 64, 150), QColor(12, 32, 96), QColor(110, 175, 245), QColor(255, 255, 255),
     QColor(255, 236, 120), Motif::Star, 11},
    {103, false, QColor(220, 246, 196), QColor(120, 194, 96), QColor(98, 176, 92), QColor(40, 116, 58),
     QColor(44, 120, 58), QColor(20, 76, 36), QColor(120, 196, 92), QColor(40, 140, 60),
     QColor(170, 220, 80), Motif::Leaf, 13},
    {104, false, QColor(255, 236, 180), QColor(236, 168, 64), QColor(226, 160, 62), QColor(170, 100, 30),
     QColor(160, 96, 28), QColor(104, 58, 14), QColor(236, 180, 80), QColor(255, 255, 255),
     QColor(214, 120, 20), Motif::Sparkle, 17},
};

// camtune's screen: the same layout in the cool greys and teals of a camera.
const Theme kCamtuneTheme{0, false, QColor(222, 238, 240), QColor(96, 150, 166), QColor(70, 128, 146),
                          QColor(30, 70, 88), QColor(40, 86, 104), QColor(16, 44, 58), QColor(110, 170, 186),
                          QColor(255, 255, 255), QColor(150, 220, 230), Motif::Sparkle, 19};

QLinearGradient diagonal(const QRectF &area, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QLinearGradient vertical(const QRectF &area, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// A soft shadow: rounded outlines growing fainter outwards.
void paintShadow(QPainter &p, const QRectF &area, qreal radius, int spread, const QColor &colour)
{
    p.setBrush(Qt::NoBrush);
    for (int i = spread; i >= 1; --i) {
        QColor c = colour;
        c.setAlphaF(colour.alphaF() * (spread - i + 1) / (spread + 1) / 2);
        p.setPen(QPen(c, 2));
        p.drawRoundedRect(area.adjusted(-i, -i + 2, i, i + 2), radius + i, radius + i);
    }
}

// A raised panel: gradient body with a faint watermark of the theme's motif,
// a light rim along its top and a dark rim below.
void paintPanel(QPainter &p, const QRectF &area, const QColor &top, const QColor &bottom, const Theme &theme)
{
    paintShadow(p, area, 10, 6, QColor(0, 0, 0, 110));
    QPainterPath shape;
    shape.addRoundedRect(area, 10, 10);
    p.fillPath(shape, vertical(area, top, bottom));
    p.save();
    p.setClipPath(shape);
    Dice dice(theme.seed + 1);
    const int count = int(area.width() * area.height() / 2600);
    for (int i = 0; i < count; ++i) {
        const QPointF at(dice.between(area.left(), area.right()), dice.between(area.top(), area.bottom()));
        paintMotif(p, theme.motif, at, dice.between(24, 56), dice.between(-35, 35), Qt::white, 26);
    }
    p.restore();
    // Gloss on the upper part, fading to nothing.
    QLinearGradient gloss(area.topLeft(), area.topLeft() + QPointF(0, 40));
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(shape, gloss);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1.5));
    p.drawRoundedRect(area.adjusted(1, 1, -1, -1), 9, 9);
    p.setPen(QPen(bottom.darker(130), 1));
    p.drawRoundedRect(area, 10, 10);
}

// Motifs sown over the whole picture; the panels and the band cover most of
// them, so only the border between them stays patterned.
void sowMotifs(QPainter &p, const Theme &theme)
{
    Dice dice(theme.seed);
    for (int i = 0; i < 420; ++i) {
        const QPointF at(dice.between(-10, 810), dice.between(-10, 610));
        const qreal size = dice.between(10, 26);
        const qreal angle = dice.between(-35, 35);
        const QColor colour = dice.next() < 0.5 ? theme.motifA : theme.motifB;
        paintMotif(p, theme.motif, at, size, angle, colour, int(dice.between(120, 230)));
    }
    if (theme.motif == Motif::Star) { // a few clouds drift through the sky
        for (int i = 0; i < 14; ++i)
            paintCloud(p, QPointF(dice.between(0, 800), dice.between(0, 600)), dice.between(24, 44));
    }
}

// The frame around the preview: a rounded band with a fine inner rim and an
// ornament on each corner, leaving the preview area itself pure white.
void paintBand(QPainter &p, const Theme &theme)
{
    const QRectF outer = QRectF(kPreview).adjusted(-6, -6, 6, 6);
    paintShadow(p, outer, 8, 6, QColor(0, 0, 0, 120));
    QPainterPath band;
    band.addRoundedRect(outer, 8, 8);
    p.fillPath(band, vertical(outer, theme.band.lighter(115), theme.band.darker(110)));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), 6.5, 6.5);
    for (const QPointF corner : {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight()})
        paintMotif(p, theme.motif, corner, 26, 0, theme.motifB, 255);
    p.fillRect(kPreview.adjusted(-2, -2, 2, 2), theme.band.darker(125));
    p.fillRect(kPreview, Qt::white);
}

QImage paintSkin(const Theme &theme)
{
    QImage picture(800, 600, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, 800, 600);
    p.fillRect(whole, diagonal(whole, theme.light, theme.deep));
    sowMotifs(p, theme);
    paintPanel(p, kColumn, theme.columnTop, theme.columnBottom, theme);
    paintPanel(p, kBar, theme.barTop, theme.barBottom, theme);
    paintBand(p, theme);
    return picture;
}

// The splash and about picture: a calm gradient in the skin's colours with
// the bar of the big skin along its bottom.
QImage paintSmall(const Theme &theme)
{
    QImage picture(428, 321, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, 428, 321);
    p.fillRect(whole, diagonal(whole, theme.light.lighter(110), theme.light.darker(112)));
    QRadialGradient glow(QPointF(110, 70), 260);
    glow.setColorAt(0, QColor(255, 255, 255, 150));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(whole, glow);
    const QRectF bar(0, 284, 428, 37);
    p.fillRect(bar, vertical(bar, theme.barTop, theme.barBottom));
    p.fillRect(QRectF(0, 284, 428, 1.5), QColor(255, 255, 255, 150));
    return picture;
}

} // namespace

bool writeSkins(const QString &folder)
{
    const QDir dir(folder);
    for (const Theme &theme : kThemes) {
        const QString big = QStringLiteral("skin%1.%2").arg(theme.id).arg(theme.bitmap ? "bmp" : "jpg");
        const QString small = QStringLiteral("small%1.jpg").arg(theme.id + 100);
        // Three-byte pixels make the bitmap writer store plain 24-bit rows.
        const QImage skin = paintSkin(theme).convertToFormat(QImage::Format_RGB888);
        if (!savePicture(skin, dir.filePath(big), theme.bitmap ? "BMP" : "JPEG")
            || !savePicture(paintSmall(theme), dir.filePath(small), "JPEG"))
            return false;
    }
    return savePicture(paintSkin(kCamtuneTheme), dir.filePath(QStringLiteral("camtune.jpg")), "JPEG");
}

} // namespace artgen

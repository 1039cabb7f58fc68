/*
 * Draws the small decorative shapes the artwork is sprinkled with. Each shape is built as a path
 * in a unit box around the origin. paintMotif moves, turns and scales the painter so that box
 * becomes `size` pixels across, fills the shape with a diagonal highlight gradient, then adds a
 * detail that depends on the motif. paintCloud merges five circles into one translucent shape.
 * Both functions save and restore the painter, so the caller's pen, brush and transform survive.
 */
#include "motifs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace artgen {
namespace {

// Every shape is drawn in a unit box centred on the origin.
QPainterPath heart()
{
    QPainterPath path;
    path.moveTo(0, 0.46);
    path.cubicTo(-0.18, 0.30, -0.5, 0.08, -0.5, -0.18);
    path.cubicTo(-0.5, -0.42, -0.18, -0.52, 0, -0.26);
    path.cubicTo(0.18, -0.52, 0.5, -0.42, 0.5, -0.18);
    path.cubicTo(0.5, 0.08, 0.18, 0.30, 0, 0.46);
    return path;
}

// Makes 2 × points corners that alternate between the outer radius 0.5 and `inner`, pi/points
// apart, starting at -pi/2 so the first tip points straight up; for 5 points the corners are 36°
// apart.
QPainterPath star(int points, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = i % 2 ? inner : 0.5;
        const qreal a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        const QPointF corner(r * std::cos(a), r * std::sin(a));
        // The first corner starts the path; every later one extends it.
        i ? path.lineTo(corner) : path.moveTo(corner);
    }
    path.closeSubpath();
    return path;
}

QPainterPath leaf()
{
    QPainterPath path;
    path.moveTo(0, -0.5);
    path.quadTo(0.42, -0.1, 0, 0.42);
    path.quadTo(-0.42, -0.1, 0, -0.5);
    return path;
}

QPainterPath sparkle()
{
    QPainterPath path;
    path.moveTo(0, -0.5);
    path.quadTo(0.06, -0.06, 0.5, 0);
    path.quadTo(0.06, 0.06, 0, 0.5);
    path.quadTo(-0.06, 0.06, -0.5, 0);
    path.quadTo(-0.06, -0.06, 0, -0.5);
    return path;
}

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

} // namespace

void paintMotif(QPainter &p, Motif motif, QPointF at, qreal size, qreal angle, const QColor &colour, int alpha)
{
    p.save();
    p.translate(at);
    p.rotate(angle);
    // Scaling comes last, so the unit box maps to `size` pixels and pen widths scale with it; at
    // size 22 the star's 0.08 pen is about 1.8 pixels wide.
    p.scale(size, size);
    p.setPen(Qt::NoPen);
    // A highlight towards the upper left gives every shape a little body.
    QLinearGradient body(QPointF(-0.4, -0.5), QPointF(0.4, 0.5));
    body.setColorAt(0, withAlpha(colour.lighter(135), alpha));
    body.setColorAt(1, withAlpha(colour, alpha));
    switch (motif) {
    case Motif::Heart:
        p.fillPath(heart(), body);
        p.setBrush(withAlpha(Qt::white, alpha / 2));
        p.drawEllipse(QPointF(-0.24, -0.22), 0.09, 0.06);
        break;
    case Motif::Star:
        p.setPen(QPen(withAlpha(colour, alpha), 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(body);
        p.drawPath(star(5, 0.22));
        break;
    case Motif::Leaf:
        p.fillPath(leaf(), body);
        p.setPen(QPen(withAlpha(colour.lighter(160), alpha), 0.04));
        p.drawLine(QPointF(0, -0.42), QPointF(0, 0.5));
        break;
    // The halo fades from half-opacity white at the centre to a fully transparent `colour` at the
    // rim, so it has no hard edge.
    case Motif::Sparkle: {
        QRadialGradient halo(QPointF(0, 0), 0.5);
        halo.setColorAt(0, withAlpha(Qt::white, alpha / 2));
        halo.setColorAt(1, withAlpha(colour, 0));
        p.setBrush(halo);
        p.drawEllipse(QPointF(0, 0), 0.5, 0.5);
        p.fillPath(sparkle(), body);
        break;
    }
    }
    // Undoes the transform, pen and brush set above.
    p.restore();
}

void paintCloud(QPainter &p, QPointF at, qreal size)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    const QPointF puffs[] = {{-0.9, 0.1}, {-0.35, -0.25}, {0.25, -0.3}, {0.8, 0.05}, {0, 0.15}};
    const qreal radii[] = {0.4, 0.5, 0.55, 0.4, 0.5};
    QPainterPath shape;
    for (int i = 0; i < 5; ++i)
        shape.addEllipse(at + puffs[i] * size, radii[i] * size, radii[i] * size);
    // The path uses odd-even filling, so overlapping puffs would leave holes; simplified() merges
    // them into one outline that fills solidly at the single alpha of 110.
    p.drawPath(shape.simplified());
    p.restore();
}

} // namespace artgen

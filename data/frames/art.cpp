/*
 * Draws decorative frame artwork with QPainter on a canvas of Width by Height: a seeded xorshift
 * generator, path builders for simple shapes, background fills, scattered patterns, and a set of
 * small figures and scenery. The path builders only return QPainterPaths, while shape() paints a
 * path with a fill and an optional ink outline, so most figures are path builders passed through
 * shape(). Figures paint their parts back to front, so later parts cover the joins of earlier
 * ones. Functions that take a Random draw positions, sizes and colours from it in a fixed order,
 * so the same seed and the same call order give the same picture. Functions that change the
 * painter's transform wrap the change in save() and restore(), while pen and brush stay as the
 * last call set them.
 */
#include "art.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

namespace art {

// Three shift-xor steps turn the state into the next value, which also becomes the new state, so
// every call advances the one sequence that real() and integer() both draw from.
unsigned Random::next()
{
    // xorshift32: small, fast and the same everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// The draw is taken modulo 100000, so the result lies in [low, high) in steps of (high - low) /
// 100000 and never reaches high; real(10, 26) with a draw ending in 50000 gives 10 + 16 × 0.5 =
// 18.
double Random::real(double low, double high)
{
    return low + (high - low) * (next() % 100000) / 100000.0;
}

// Both ends are included: integer(0, 2) takes the draw modulo 3 and so returns 0, 1 or 2.
int Random::integer(int low, int high)
{
    return low + int(next() % unsigned(high - low + 1));
}

QColor ink()
{
    return QColor(64, 64, 64);
}

// level goes into all three channels, giving a grey from 0, black, to 255, white.
QColor mat(int level)
{
    return QColor(level, level, level);
}

QPainterPath heart(QPointF c, double s)
{
    // The classic heart curve, x = 16 sin^3 t, y = 13 cos t - 5 cos 2t - 2 cos 3t - cos 4t,
    // scaled so that the heart is about 1.2 s wide and 1.1 s high around c.
    QPainterPath path;
    // A unit of s / 26 spreads the curve's x range of -16 … 16 over about 1.23 s.
    const double unit = s / 26.0;
    // 121 points from t = 0 to 2π; the last lands on the first, and closeSubpath seals the
    // outline.
    for (int i = 0; i <= 120; ++i) {
        const double t = 2 * M_PI * i / 120;
        const double x = 16 * std::pow(std::sin(t), 3);
        const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // y is negated because screen y grows downward, and the 2.5 shift moves the curve's
        // vertical middle onto c; at t = π/2, x = 16 and y = 4, giving the point (c.x + 16 unit,
        // c.y - 6.5 unit).
        const QPointF pt(c.x() + x * unit, c.y() - (y + 2.5) * unit);
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Builds 2 × points vertices alternating outer and inner radius, π / points apart; the -π/2 puts
// the first outer tip straight above c, and turn rotates the whole star in radians.
QPainterPath star(QPointF c, double outer, double inner, int points, double turn)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = turn + M_PI * i / points - M_PI / 2;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    return path;
}

QPainterPath cloud(const QRectF &b)
{
    // A body with five bumps along the top and the bottom and one at each side.
    const double rx = b.width() / 7.0, ry = b.height() * 0.2;
    QPainterPath path;
    // The body rectangle fills the space between the top and bottom bump centres, so the bumps
    // only need to round off its edges.
    path.addRect(b.adjusted(rx * 0.6, ry, -rx * 0.6, -ry));
    for (int i = 0; i < 5; ++i) {
        // The five centres run evenly from left + 1.3 rx to right - 1.3 rx; a 140-wide box has rx
        // = 20 and centres at 26, 48, 70, 92 and 114 from the left.
        const double cx = b.left() + rx * 1.3 + i * (b.width() - 2.6 * rx) / 4;
        // Every second bump is 15 % flatter, so the edge looks uneven.
        const double lift = i % 2 ? 0.85 : 1.0;
        QPainterPath bumps;
        bumps.addEllipse(QPointF(cx, b.top() + ry), rx, ry * lift);
        bumps.addEllipse(QPointF(cx, b.bottom() - ry), rx, ry * lift);
        path = path.united(bumps);
    }
    QPainterPath sides;
    sides.addEllipse(QPointF(b.left() + rx, b.center().y()), rx, b.height() * 0.3);
    sides.addEllipse(QPointF(b.right() - rx, b.center().y()), rx, b.height() * 0.3);
    // simplified() merges the overlapping ellipses and rectangle into one outline, so an outline
    // pen draws only the outer edge.
    return path.united(sides).simplified();
}

QPainterPath scalloped(const QRectF &b, double bump)
{
    QPainterPath path;
    // The circle centres lie on this inset rectangle's edges, so the rectangle fills the inner
    // half of every circle and the scallops reach out to b.
    path.addRect(b.adjusted(bump, bump, -bump, -bump));
    auto edge = [&](QPointF from, QPointF to) {
        const double length = QLineF(from, to).length();
        // Each edge is split into n steps of at least 1.8 bump, with n + 1 circles covering both
        // ends; a 180-long edge with bump 10 gives n = 10 and 11 circles 18 apart. Corner circles
        // come once from each edge that meets there, and united() absorbs the repeats.
        const int n = qMax(2, int(length / (bump * 1.8)));
        for (int i = 0; i <= n; ++i) {
            QPainterPath circle;
            circle.addEllipse(from + (to - from) * (double(i) / n), bump, bump);
            path = path.united(circle);
        }
    };
    const QRectF in = b.adjusted(bump, bump, -bump, -bump);
    edge(in.topLeft(), in.topRight());
    edge(in.bottomLeft(), in.bottomRight());
    edge(in.topLeft(), in.bottomLeft());
    edge(in.topRight(), in.bottomRight());
    return path.simplified();
}

QPainterPath arch(const QRectF &b)
{
    QPainterPath path;
    const double r = b.width() / 2;
    path.moveTo(b.left(), b.bottom());
    // The sides rise to top + r, and the arc, as wide as the box, then sweeps 180° from the left
    // through the top to the right; the outline stays inside b when b is at least half as tall as
    // it is wide.
    path.lineTo(b.left(), b.top() + r);
    path.arcTo(QRectF(b.left(), b.top(), b.width(), 2 * r), 180, -180);
    path.lineTo(b.right(), b.bottom());
    path.closeSubpath();
    return path;
}

QPainterPath roundedRect(const QRectF &b, double radius)
{
    QPainterPath path;
    path.addRoundedRect(b, radius, radius);
    return path;
}

QPainterPath ellipse(const QRectF &b)
{
    QPainterPath path;
    path.addEllipse(b);
    return path;
}

QPainterPath flower(QPointF c, double s, int petals)
{
    QPainterPath path;
    for (int i = 0; i < petals; ++i) {
        const double a = 2 * M_PI * i / petals;
        QPainterPath petal;
        // Petal circles of radius 0.42 s sit 0.55 s from c, so five petals overlap their
        // neighbours but leave a hole of radius 0.13 s in the middle; blossomBranch covers it with
        // a centre dot of radius 5 against a 2.08 hole at s = 16.
        petal.addEllipse(QPointF(c.x() + s * 0.55 * std::cos(a), c.y() + s * 0.55 * std::sin(a)), s * 0.42,
                         s * 0.42);
        path = path.united(petal);
    }
    return path.simplified();
}

void shape(QPainter &p, const QPainterPath &path, const QColor &fill, double outline)
{
    // An outline of 0 or less draws the fill alone; otherwise the ink pen uses round caps and
    // joins so sharp corners are not spiked.
    p.setPen(outline > 0 ? QPen(ink(), outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

namespace {

void dot(QPainter &p, QPointF c, double r, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
}

} // namespace

void gradient(QPainter &p, const QColor &top, const QColor &bottom)
{
    // The gradient spans the whole canvas height, and the fill covers the full canvas.
    QLinearGradient g(0, 0, 0, Height);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(0, 0, Width, Height, g);
}

void radial(QPainter &p, const QColor &inner, const QColor &outer)
{
    // The colour reaches outer at 0.6 × Width from the centre and stays outer beyond it.
    QRadialGradient g(Width / 2.0, Height / 2.0, Width * 0.6);
    g.setColorAt(0, inner);
    g.setColorAt(1, outer);
    p.fillRect(0, 0, Width, Height, g);
}

void dots(QPainter &p, const QColor &colour, double spacing, double radius)
{
    // Odd rows shift by half a spacing to stagger the grid, and both loops run one spacing past
    // the canvas edge, so the shifted rows and partly visible dots still reach the right and
    // bottom edges.
    for (int row = 0; row * spacing < Height + spacing; ++row)
        for (int col = 0; col * spacing < Width + spacing; ++col)
            dot(p, QPointF(col * spacing + (row % 2) * spacing / 2, row * spacing), radius, colour);
}

void stripes(QPainter &p, const QColor &colour, double width, double angle)
{
    p.save();
    // Rotating about the canvas centre tilts the stripes by angle degrees; each band is width wide
    // with a gap of width, and the set spans Width in every direction from the centre.
    p.translate(Width / 2.0, Height / 2.0);
    p.rotate(angle);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (double x = -Width; x < Width; x += 2 * width)
        p.drawRect(QRectF(x, -Width, width, 2 * Width));
    p.restore();
}

void checks(QPainter &p, const QColor &colour, double size)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Only squares whose row plus column is odd are filled, so the rest keep what was drawn
    // before, such as a gradient.
    for (int row = 0; row * size < Height; ++row)
        for (int col = 0; col * size < Width; ++col)
            if ((row + col) % 2)
                p.drawRect(QRectF(col * size, row * size, size, size));
}

void scatter(QPainter &p, Random &random, int count, const QColor &colour, bool hearts)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int i = 0; i < count; ++i) {
        // Each shape takes its draws in the order x, y, size, then turn for stars, so a given seed
        // always yields the same layout.
        const QPointF c(random.real(0, Width), random.real(0, Height));
        // Sizes run from 10 to 26; stars get an outer radius of 0.6 s, an inner radius of 0.27 s
        // and a turn of up to 1 radian.
        const double s = random.real(10, 26);
        p.drawPath(hearts ? heart(c, s) : star(c, s * 0.6, s * 0.27, 5, random.real(0, 1)));
    }
}

void confetti(QPainter &p, Random &random, int count, const QList<QColor> &colours)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        // save() and restore() around each piece keep one translation and rotation from piling
        // onto the next.
        p.save();
        p.translate(random.real(0, Width), random.real(0, Height));
        p.rotate(random.real(0, 180));
        p.setBrush(colours[random.integer(0, int(colours.size()) - 1)]);
        // Indices divisible by three are dots of radius 5; the other two in every three are 14 × 6
        // strips.
        if (i % 3)
            p.drawRoundedRect(QRectF(-7, -3, 14, 6), 2, 2);
        else
            p.drawEllipse(QPointF(0, 0), 5, 5);
        p.restore();
    }
}

void bubbles(QPainter &p, Random &random, int count, const QColor &colour)
{
    for (int i = 0; i < count; ++i) {
        const QPointF c(random.real(0, Width), random.real(0, Height));
        const double r = random.real(6, 22);
        // Each bubble gets a rim 15 % darker and a highlight 12 % lighter, placed up and left of
        // the centre.
        p.setPen(QPen(colour.darker(115), 2));
        p.setBrush(colour);
        p.drawEllipse(c, r, r);
        dot(p, c + QPointF(-r * 0.35, -r * 0.35), r * 0.22, colour.lighter(112));
    }
}

void sticker(QPainter &p, const std::function<void(QPainter &)> &draw, double halo)
{
    // The figure is drawn once into a transparent layer the size of the canvas, so draw works in
    // canvas coordinates.
    QImage layer(Width, Height, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    draw(lp);
    lp.end();

    QImage silhouette = layer;
    QPainter sp(&silhouette);
    // SourceIn keeps the layer's alpha and replaces its colours, turning the figure into a flat
    // light silhouette of the same shape.
    sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    sp.fillRect(silhouette.rect(), mat(240));
    sp.end();

    // Spreading the silhouette in rings grows it by `halo` pixels.
    for (double r = halo / 2; r <= halo; r += halo / 2)
        for (int i = 0; i < 24; ++i) {
            // Two rings, at halo / 2 and at halo, of 24 offset copies each (48 in all) thicken the
            // silhouette into a border around the figure.
            const double a = 2 * M_PI * i / 24;
            p.drawImage(QPointF(r * std::cos(a), r * std::sin(a)), silhouette);
        }
    // The figure itself goes on last, over its own border.
    p.drawImage(0, 0, layer);
}

void bear(QPainter &p, QPointF c, double s, const QColor &fur)
{
    const QColor muzzle = QColor(236, 214, 180);
    for (int side : {-1, 1}) {
        // Ears come first, so the head drawn after hides their lower half; each ear has a pink
        // inner circle without an outline.
        shape(p, ellipse(QRectF(c.x() + side * s * 0.72 - s * 0.26, c.y() - s * 0.78, s * 0.52, s * 0.52)), fur, 4);
        shape(p, ellipse(QRectF(c.x() + side * s * 0.72 - s * 0.13, c.y() - s * 0.65, s * 0.26, s * 0.26)),
              QColor(230, 160, 150), 0);
    }
    shape(p, ellipse(QRectF(c.x() - s, c.y() - s * 0.8, 2 * s, s * 1.6)), fur, 4);
    shape(p, ellipse(QRectF(c.x() - s * 0.38, c.y() + s * 0.05, s * 0.76, s * 0.55)), muzzle, 3);
    for (int side : {-1, 1}) {
        // Eyes with a small light highlight, then cheeks placed further out and lower.
        dot(p, QPointF(c.x() + side * s * 0.4, c.y() - s * 0.15), s * 0.1, ink());
        dot(p, QPointF(c.x() + side * s * 0.37, c.y() - s * 0.19), s * 0.035, mat(240));
        dot(p, QPointF(c.x() + side * s * 0.62, c.y() + s * 0.12), s * 0.11, QColor(240, 150, 160));
    }
    shape(p, ellipse(QRectF(c.x() - s * 0.12, c.y() + s * 0.12, s * 0.24, s * 0.16)), ink(), 0);
}

double topOf(const QPainterPath &path, double x)
{
    // Steps down one pixel at a time from the top and returns the first row inside path at column
    // x, or Height if the column never enters it; each call costs up to Height contains() tests.
    for (int y = 0; y < Height; ++y)
        if (path.contains(QPointF(x, y)))
            return y;
    return Height;
}

void catEars(QPainter &p, const QPainterPath &window, const QColor &fur)
{
    const QRectF w = window.boundingRect();
    for (int side : {-1, 1}) {
        // Ears sit 27 % of the window's width on either side of its centre, and each base is set
        // 24 px below the window's top edge at that column, so the base stays inside the window
        // even where the top curves.
        const double x = w.center().x() + side * w.width() * 0.27;
        const double base = topOf(window, x) + 24;
        QPainterPath ear;
        ear.moveTo(x - 58, base);
        // The tip is 92 px above the base and leans outward by 12 px; the inner pink shape follows
        // the same form at a smaller size, without an outline.
        ear.quadTo(x + side * 6 - 20, base - 70, x + side * 12, base - 92);
        ear.quadTo(x + side * 6 + 20, base - 70, x + 58, base);
        ear.closeSubpath();
        shape(p, ear, fur, 5);
        QPainterPath inner;
        inner.moveTo(x - 30, base - 16);
        inner.quadTo(x + side * 5 - 10, base - 56, x + side * 10, base - 68);
        inner.quadTo(x + side * 5 + 10, base - 56, x + 30, base - 16);
        inner.closeSubpath();
        shape(p, inner, QColor(240, 160, 170), 0);
    }
}

void bunny(QPainter &p, QPointF c, double s)
{
    const QColor fur(226, 222, 226);
    for (int side : {-1, 1}) {
        p.save();
        // Each ear is rotated 12° outward about a point above the head and drawn first, so the
        // head covers its base.
        p.translate(c.x() + side * s * 0.35, c.y() - s * 0.7);
        p.rotate(side * 12);
        shape(p, ellipse(QRectF(-s * 0.22, -s * 1.1, s * 0.44, s * 1.3)), fur, 4);
        shape(p, ellipse(QRectF(-s * 0.1, -s * 0.95, s * 0.2, s * 1.0)), QColor(240, 170, 180), 0);
        p.restore();
    }
    shape(p, ellipse(QRectF(c.x() - s * 0.8, c.y() - s * 0.7, s * 1.6, s * 1.3)), fur, 4);
    for (int side : {-1, 1}) {
        dot(p, QPointF(c.x() + side * s * 0.3, c.y() - s * 0.15), s * 0.09, ink());
        dot(p, QPointF(c.x() + side * s * 0.5, c.y() + s * 0.12), s * 0.1, QColor(240, 160, 170));
    }
    // The nose is a small heart just below the centre.
    shape(p, heart(QPointF(c.x(), c.y() + s * 0.05), s * 0.18), QColor(220, 110, 130), 0);
}

void balloon(QPainter &p, QPointF top, double s, const QColor &colour)
{
    p.setPen(QPen(ink(), 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath string;
    // The string hangs from the balloon's lower end, at 1.2 s, down to 2.4 s below top; it is
    // drawn before the body and knot, which hide its start.
    string.moveTo(top.x(), top.y() + s * 1.2);
    string.cubicTo(top.x() - s * 0.3, top.y() + s * 1.6, top.x() + s * 0.3, top.y() + s * 1.9, top.x(),
                   top.y() + s * 2.4);
    p.drawPath(string);
    shape(p, ellipse(QRectF(top.x() - s * 0.5, top.y(), s, s * 1.2)), colour, 3);
    QPainterPath knot;
    knot.moveTo(top.x(), top.y() + s * 1.18);
    knot.lineTo(top.x() - s * 0.1, top.y() + s * 1.3);
    knot.lineTo(top.x() + s * 0.1, top.y() + s * 1.3);
    knot.closeSubpath();
    shape(p, knot, colour, 2);
    dot(p, QPointF(top.x() - s * 0.2, top.y() + s * 0.3), s * 0.1, colour.lighter(130));
}

void rainbow(QPainter &p, QPointF c, double r, double band)
{
    const QColor colours[] = {{236, 90, 90}, {244, 160, 70}, {240, 214, 80}, {120, 200, 110}, {90, 160, 230},
                              {150, 110, 210}};
    p.setPen(Qt::NoPen);
    // The six colours become half rings, each band wide, drawn from the outside in by shrinking r
    // after each one; r = 200 and band = 20 give bands from 200–180 down to 100–80, so r needs to
    // exceed 6 × band.
    for (const QColor &colour : colours) {
        QPainterPath arc;
        arc.moveTo(c.x() - r, c.y());
        // The outer arc runs left to right over the top, then the inner arc runs back from right
        // to left, closing a half ring.
        arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 180, -180);
        arc.lineTo(c.x() + r - band, c.y());
        arc.arcTo(QRectF(c.x() - r + band, c.y() - r + band, 2 * (r - band), 2 * (r - band)), 0, 180);
        arc.closeSubpath();
        p.setBrush(colour);
        p.drawPath(arc);
        r -= band;
    }
}

void sun(QPainter &p, QPointF c, double r)
{
    // A 12-point star behind the disc shows only as rays.
    shape(p, star(c, r * 1.55, r * 1.1, 12), QColor(250, 190, 60), 3);
    shape(p, ellipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)), QColor(252, 214, 80), 3);
    for (int side : {-1, 1}) {
        dot(p, QPointF(c.x() + side * r * 0.35, c.y() - r * 0.15), r * 0.1, ink());
        dot(p, QPointF(c.x() + side * r * 0.55, c.y() + r * 0.2), r * 0.13, QColor(244, 150, 110));
    }
    p.setPen(QPen(ink(), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree; 200° to 340° is the lower part of the circle, which
    // gives a smile.
    p.drawArc(QRectF(c.x() - r * 0.3, c.y() - r * 0.1, r * 0.6, r * 0.5), 200 * 16, 140 * 16);
}

void moon(QPainter &p, QPointF c, double r)
{
    QPainterPath full, bite;
    full.addEllipse(c, r, r);
    // Subtracting a slightly smaller circle shifted up and to the right leaves a crescent that
    // opens that way.
    bite.addEllipse(c + QPointF(r * 0.45, -r * 0.25), r * 0.85, r * 0.85);
    shape(p, full.subtracted(bite), QColor(248, 222, 120), 3);
}

void bow(QPainter &p, QPointF c, double s, const QColor &colour)
{
    for (int side : {-1, 1}) {
        QPainterPath loop;
        loop.moveTo(c);
        // Each loop is a cubic that leaves c and returns to it; the darker tail is drawn after the
        // loop, and the knot goes over both sides.
        loop.cubicTo(c + QPointF(side * s * 0.9, -s * 0.8), c + QPointF(side * s * 1.2, s * 0.6), c);
        shape(p, loop, colour, 3);
        QPainterPath tail;
        tail.moveTo(c);
        tail.lineTo(c + QPointF(side * s * 0.55, s * 1.0));
        tail.lineTo(c + QPointF(side * s * 0.3, s * 0.95));
        tail.closeSubpath();
        shape(p, tail, colour.darker(110), 3);
    }
    shape(p, ellipse(QRectF(c.x() - s * 0.18, c.y() - s * 0.18, s * 0.36, s * 0.36)), colour.darker(115), 3);
}

void paw(QPainter &p, QPointF c, double s, double turn, const QColor &colour)
{
    p.save();
    p.translate(c);
    p.rotate(turn);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(0, s * 0.25), s * 0.45, s * 0.38);
    // Four toes are spread from -0.45 s to 0.45 s, with the two middle ones raised by 0.12 s.
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF((i - 1.5) * s * 0.3, -s * 0.3 - (i == 1 || i == 2) * s * 0.12), s * 0.13, s * 0.17);
    p.restore();
}

void lantern(QPainter &p, QPointF top, double s)
{
    const QColor red(214, 40, 40), gold(236, 186, 60);
    p.setPen(QPen(ink(), 2));
    p.drawLine(top, top + QPointF(0, s * 0.3));
    shape(p, roundedRect(QRectF(top.x() - s * 0.3, top.y() + s * 0.25, s * 0.6, s * 0.14), 3), gold, 2);
    shape(p, ellipse(QRectF(top.x() - s * 0.7, top.y() + s * 0.35, s * 1.4, s * 1.1)), red, 3);
    p.setPen(QPen(QColor(150, 20, 20), 2));
    p.setBrush(Qt::NoBrush);
    // Two inner ellipses, at 25 % and 55 % of the body's width, draw the ribs.
    for (double f : {0.25, 0.55})
        p.drawEllipse(QRectF(top.x() - s * 0.7 * f, top.y() + s * 0.35, s * 1.4 * f, s * 1.1));
    shape(p, roundedRect(QRectF(top.x() - s * 0.3, top.y() + s * 1.4, s * 0.6, s * 0.14), 3), gold, 2);
    p.setPen(QPen(gold, 3));
    // Five tassel threads fan out, 0.06 s apart at the top and 0.08 s apart at the bottom.
    for (int i = -2; i <= 2; ++i)
        p.drawLine(QPointF(top.x() + i * s * 0.06, top.y() + s * 1.55),
                   QPointF(top.x() + i * s * 0.08, top.y() + s * 2.0));
}

void firecrackers(QPainter &p, QPointF top, int count, double s)
{
    p.setPen(QPen(ink(), 2));
    // The cord runs to count × 0.55 s + 0.2 s, past the last cracker, which hangs from 0.3 s +
    // (count - 1) × 0.55 s.
    p.drawLine(top, top + QPointF(0, count * s * 0.55 + s * 0.2));
    for (int i = 0; i < count; ++i) {
        // Crackers alternate tilt: even indices lean -55° and odd ones +55°.
        const int side = i % 2 ? 1 : -1;
        p.save();
        p.translate(top + QPointF(0, s * 0.3 + i * s * 0.55));
        p.rotate(side * 55);
        shape(p, roundedRect(QRectF(-s * 0.14, 0, s * 0.28, s * 0.7), 3), QColor(220, 36, 40), 2);
        shape(p, roundedRect(QRectF(-s * 0.14, s * 0.28, s * 0.28, s * 0.12), 0), QColor(236, 186, 60), 0);
        p.restore();
    }
}

void firework(QPainter &p, QPointF c, double r, const QColor &colour)
{
    // 16 rays run from a quarter of r to 85 % of r, each ending in a lighter dot at r.
    for (int i = 0; i < 16; ++i) {
        const double a = 2 * M_PI * i / 16;
        const QPointF dir(std::cos(a), std::sin(a));
        p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + dir * r * 0.25, c + dir * r * 0.85);
        dot(p, c + dir * r, 4, colour.lighter(115));
    }
    dot(p, c, 5, colour);
}

void snowflake(QPainter &p, QPointF c, double r, const QColor &colour)
{
    // The line width is r / 8, but at least 2.
    p.setPen(QPen(colour, qMax(2.0, r / 8), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 6; ++i) {
        const double a = M_PI * i / 3;
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(c, c + dir * r);
        // Each arm gets two twigs at 55 % of its length, 0.5 radian to either side.
        for (double side : {-0.5, 0.5}) {
            const QPointF twig(std::cos(a + side), std::sin(a + side));
            p.drawLine(c + dir * r * 0.55, c + dir * r * 0.55 + twig * r * 0.3);
        }
    }
}

void tree(QPainter &p, QPointF base, double s, const QColor &green)
{
    shape(p, roundedRect(QRectF(base.x() - s * 0.1, base.y() - s * 0.3, s * 0.2, s * 0.3), 2),
          QColor(140, 90, 50), 3);
    // Three tiers, each 0.3 s higher with half-widths 0.55, 0.43 and then 0.31 s, are drawn bottom
    // up, so each upper tier overlaps the one below.
    for (int i = 0; i < 3; ++i) {
        QPainterPath tier;
        const double y = base.y() - s * 0.25 - i * s * 0.3, w = s * (0.55 - i * 0.12);
        tier.moveTo(base.x() - w, y);
        tier.lineTo(base.x(), y - s * 0.5);
        tier.lineTo(base.x() + w, y);
        tier.closeSubpath();
        shape(p, tier, green, 3);
    }
}

void gift(QPainter &p, const QRectF &b, const QColor &paper, const QColor &ribbon)
{
    shape(p, roundedRect(b, 4), paper, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(ribbon);
    // The ribbon band is 16 % of the width and stops 2 px inside the top and bottom; the bow sits
    // on the top edge.
    p.drawRect(QRectF(b.center().x() - b.width() * 0.08, b.top() + 2, b.width() * 0.16, b.height() - 4));
    bow(p, QPointF(b.center().x(), b.top()), b.width() * 0.35, ribbon);
}

void leaf(QPainter &p, QPointF c, double s, double turn, const QColor &colour)
{
    p.save();
    p.translate(c);
    p.rotate(turn);
    QPainterPath path;
    path.moveTo(0, -s);
    path.cubicTo(s * 0.7, -s * 0.4, s * 0.5, s * 0.6, 0, s);
    path.cubicTo(-s * 0.5, s * 0.6, -s * 0.7, -s * 0.4, 0, -s);
    shape(p, path, colour, 2.5);
    p.setPen(QPen(colour.darker(140), 2));
    // The vein runs past the leaf's lower tip to 1.2 s and doubles as the stem.
    p.drawLine(QPointF(0, -s * 0.8), QPointF(0, s * 1.2));
    p.restore();
}

void fish(QPainter &p, QPointF c, double s, bool left, const QColor &colour)
{
    p.save();
    p.translate(c);
    // Mirroring about the centre makes the fish face left; the tail is drawn before the body,
    // which covers the join.
    if (left)
        p.scale(-1, 1);
    QPainterPath tail;
    tail.moveTo(-s * 0.6, 0);
    tail.lineTo(-s * 1.1, -s * 0.4);
    tail.lineTo(-s * 1.1, s * 0.4);
    tail.closeSubpath();
    shape(p, tail, colour.darker(115), 3);
    shape(p, ellipse(QRectF(-s * 0.8, -s * 0.45, s * 1.6, s * 0.9)), colour, 3);
    dot(p, QPointF(s * 0.4, -s * 0.1), s * 0.1, ink());
    p.restore();
}

void butterfly(QPainter &p, QPointF c, double s, const QColor &wings)
{
    // Upper wings sit above c and smaller, darker lower wings just below it; the body is laid over
    // both.
    for (int side : {-1, 1}) {
        shape(p, ellipse(QRectF(c.x() + (side < 0 ? -s : 0), c.y() - s * 0.8, s, s * 0.8)), wings, 3);
        shape(p, ellipse(QRectF(c.x() + (side < 0 ? -s * 0.7 : 0), c.y() - s * 0.05, s * 0.7, s * 0.6)),
              wings.darker(115), 3);
    }
    shape(p, roundedRect(QRectF(c.x() - s * 0.08, c.y() - s * 0.7, s * 0.16, s * 1.2), s * 0.08), ink(), 0);
}

void hills(QPainter &p, double horizon, const QColor &near, const QColor &far)
{
    // The far hill line sits around horizon and the near one starts 50 below it; the near hill is
    // drawn second so it covers the far hill's lower part.
    QPainterPath back;
    back.moveTo(0, Height);
    back.lineTo(0, horizon);
    back.cubicTo(Width * 0.25, horizon - 70, Width * 0.45, horizon + 20, Width * 0.7, horizon - 40);
    back.cubicTo(Width * 0.85, horizon - 65, Width * 0.95, horizon - 20, Width, horizon - 30);
    back.lineTo(Width, Height);
    back.closeSubpath();
    shape(p, back, far, 3);
    QPainterPath front;
    front.moveTo(0, Height);
    front.lineTo(0, horizon + 50);
    front.cubicTo(Width * 0.3, horizon + 10, Width * 0.6, horizon + 90, Width, horizon + 30);
    front.lineTo(Width, Height);
    front.closeSubpath();
    shape(p, front, near, 3);
}

void waves(QPainter &p, double top, const QColor &water)
{
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath path;
        // Three layers, each 28 lower and 12 % darker than the last, are drawn back to front;
        // darker(100) leaves the first layer's colour unchanged.
        const double y = top + layer * 28;
        path.moveTo(0, Height);
        path.lineTo(0, y);
        // Each 80-wide cubic rises, dips by 18 and returns to y; segments continue until x reaches
        // Width, so the last one may end past the right edge before the path drops to the bottom.
        for (double x = 0; x < Width; x += 80)
            path.cubicTo(x + 20, y - 18, x + 60, y + 18, x + 80, y);
        path.lineTo(Width, Height);
        path.closeSubpath();
        shape(p, path, water.darker(100 + layer * 12), 3);
    }
}

void mountains(QPainter &p, double base, const QColor &rock)
{
    // Each row holds a peak's x, its height and its half-base scale: the peak rises 0.9 × height
    // above base, and the base spans 1.4 × scale on either side, so {110, 300, 110} rises 270 and
    // runs from -44 to 264.
    const double peaks[][3] = {{-40, 250, 140}, {110, 300, 110}, {300, 240, 150}, {480, 280, 120}, {640, 230, 130}};
    for (const auto &m : peaks) {
        QPainterPath hill;
        hill.moveTo(m[0] - m[2] * 1.4, base);
        hill.lineTo(m[0], base - m[1] * 0.9);
        hill.lineTo(m[0] + m[2] * 1.4, base);
        hill.closeSubpath();
        shape(p, hill, rock, 3);
        QPainterPath snow;
        // The snow cap reaches 0.22 × height down from the peak and has a jagged lower edge; for
        // that peak its corners sit 38.5 on either side, at 204 above base.
        snow.moveTo(m[0] - m[2] * 0.35, base - m[1] * 0.9 + m[1] * 0.22);
        snow.lineTo(m[0], base - m[1] * 0.9);
        snow.lineTo(m[0] + m[2] * 0.35, base - m[1] * 0.9 + m[1] * 0.22);
        snow.lineTo(m[0] + m[2] * 0.1, base - m[1] * 0.9 + m[1] * 0.16);
        snow.lineTo(m[0] - m[2] * 0.08, base - m[1] * 0.9 + m[1] * 0.25);
        snow.closeSubpath();
        shape(p, snow, QColor(232, 238, 244), 2);
    }
}

void bunting(QPainter &p, double y, double sag, const QList<QColor> &colours)
{
    QPainterPath rope;
    rope.moveTo(-10, y);
    // With the control point at y + 2 × sag, the quadratic's middle comes out at y + sag, halfway
    // between the ends' y and the control's y.
    rope.quadTo(Width / 2.0, y + sag * 2, Width + 10, y);
    p.setPen(QPen(ink(), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rope);
    const int flags = 13;
    for (int i = 0; i < flags; ++i) {
        // Flags hang at the midpoints of 13 equal shares of the rope's length, since
        // pointAtPercent measures by length; colours repeat in order.
        const double t = (i + 0.5) / flags;
        const QPointF at = rope.pointAtPercent(t);
        QPainterPath flag;
        flag.moveTo(at.x() - 20, at.y());
        flag.lineTo(at.x() + 20, at.y());
        flag.lineTo(at.x(), at.y() + 38);
        flag.closeSubpath();
        shape(p, flag, colours[i % colours.size()], 3);
    }
}

void blossomBranch(QPainter &p, QPointF from, QPointF to, const QColor &petals)
{
    p.setPen(QPen(QColor(110, 70, 50), 9, Qt::SolidLine, Qt::RoundCap));
    QPainterPath branch;
    branch.moveTo(from);
    // A control point 40 below the midpoint bows the branch down by 20 at its middle.
    branch.quadTo((from + to) / 2 + QPointF(0, 40), to);
    p.setBrush(Qt::NoBrush);
    p.drawPath(branch);
    for (int i = 1; i <= 7; ++i) {
        // i / 7.5 for i = 1 … 7 places flowers from about 13 % to 93 % of the branch, never at its
        // ends, and the offsets alternate sides.
        const QPointF at = branch.pointAtPercent(i / 7.5);
        const QPointF offset(i % 2 ? 14 : -12, i % 3 ? -16 : 12);
        shape(p, flower(at + offset, 16, 5), petals, 2.5);
        shape(p, ellipse(QRectF(at.x() + offset.x() - 5, at.y() + offset.y() - 5, 10, 10)), QColor(240, 200, 80),
              0);
    }
}

void window(QPainter &p, const QPainterPath &path, double rim, const QColor &band, double bandWidth)
{
    // Outermost first: the coloured band, the neutral rim, then the white
    // window over the rim's inner half.
    auto around = [&](double width) {
        // A stroke with pen width 2 × width reaches width beyond the outline; joined with the
        // path, it gives the filled shape grown by width.
        return QPainterPathStroker(QPen(Qt::black, width * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin))
            .createStroke(path)
            .united(path);
    };
    // An invalid colour, such as a default QColor, skips the band and gives the rim a 3-px outline
    // instead of 2.
    if (band.isValid())
        shape(p, around(rim + bandWidth), band, 3);
    shape(p, around(rim), mat(), band.isValid() ? 2 : 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(path);
}

} // namespace art

#pragma once
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <functional>

// Drawing kit of the shipped frames: shapes, motifs and backgrounds in one
// cartoon style (flat fills, dark grey outlines). The window of a frame is
// pure white; everything else must never be white or near-white, or it would
// become a hole in the frame. Outlines are neutral grey on purpose: JPEG keeps
// colour at half resolution, and a grey rim next to the white window stops
// colour from bleeding into the window, so the window stays exactly white.
namespace art {

inline constexpr int Width = 640;
inline constexpr int Height = 480;

// Deterministic random numbers, the same on every build machine.
class Random {
public:
    explicit Random(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
    unsigned next();
    double real(double low, double high);
    int integer(int low, int high); // low ... high inclusive

private:
    unsigned state_;
};

// The dark grey of every outline.
QColor ink();
// A light, neutral grey for rims next to the window.
QColor mat(int level = 236);

QPainterPath heart(QPointF centre, double size);
QPainterPath star(QPointF centre, double outer, double inner, int points = 5, double turn = 0);
QPainterPath cloud(const QRectF &box);
QPainterPath scalloped(const QRectF &box, double bump);
QPainterPath arch(const QRectF &box);
QPainterPath roundedRect(const QRectF &box, double radius);
QPainterPath ellipse(const QRectF &box);
QPainterPath flower(QPointF centre, double size, int petals);

// Fills with a flat colour and outlines with ink.
void shape(QPainter &p, const QPainterPath &path, const QColor &fill, double outline = 3);

// Backgrounds over the whole canvas.
void gradient(QPainter &p, const QColor &top, const QColor &bottom);
void radial(QPainter &p, const QColor &inner, const QColor &outer);
void dots(QPainter &p, const QColor &colour, double spacing, double radius);
void stripes(QPainter &p, const QColor &colour, double width, double angle);
void checks(QPainter &p, const QColor &colour, double size);
void scatter(QPainter &p, Random &random, int count, const QColor &colour, bool hearts);
void confetti(QPainter &p, Random &random, int count, const QList<QColor> &colours);
void bubbles(QPainter &p, Random &random, int count, const QColor &colour);

// Draws a motif with a neutral halo around its silhouette, like a sticker.
// Motifs that lie over the window need it: the halo keeps their colours far
// enough from the window's white for the JPEG blocks around the edge.
void sticker(QPainter &p, const std::function<void(QPainter &)> &draw, double halo = 10);

// Motifs.
void bear(QPainter &p, QPointF centre, double size, const QColor &fur);
// Two ears standing on the top edge of a window.
void catEars(QPainter &p, const QPainterPath &window, const QColor &fur);
// The first row of `path` at column x, from the top.
double topOf(const QPainterPath &path, double x);
void bunny(QPainter &p, QPointF centre, double size);
void balloon(QPainter &p, QPointF top, double size, const QColor &colour);
void rainbow(QPainter &p, QPointF centre, double radius, double band);
void sun(QPainter &p, QPointF centre, double radius);
void moon(QPainter &p, QPointF centre, double radius);
void bow(QPainter &p, QPointF centre, double size, const QColor &colour);
void paw(QPainter &p, QPointF centre, double size, double turn, const QColor &colour);
void lantern(QPainter &p, QPointF top, double size);
void firecrackers(QPainter &p, QPointF top, int count, double size);
void firework(QPainter &p, QPointF centre, double radius, const QColor &colour);
void snowflake(QPainter &p, QPointF centre, double radius, const QColor &colour);
void tree(QPainter &p, QPointF base, double size, const QColor &green);
void gift(QPainter &p, const QRectF &box, const QColor &paper, const QColor &ribbon);
void leaf(QPainter &p, QPointF centre, double size, double turn, const QColor &colour);
void fish(QPainter &p, QPointF centre, double size, bool left, const QColor &colour);
void butterfly(QPainter &p, QPointF centre, double size, const QColor &wings);
void hills(QPainter &p, double horizon, const QColor &near, const QColor &far);
void waves(QPainter &p, double top, const QColor &water);
void mountains(QPainter &p, double base, const QColor &rock);
void bunting(QPainter &p, double y, double sag, const QList<QColor> &colours);
void blossomBranch(QPainter &p, QPointF from, QPointF to, const QColor &petals);

// Cuts the white window: an optional coloured band, then a neutral rim `rim`
// pixels wide, then the window itself filled with pure white (255, 255, 255).
void window(QPainter &p, const QPainterPath &path, double rim = 10, const QColor &band = QColor(),
            double bandWidth = 10);

} // namespace art

/*
 * Builds every shipped frame picture at run time. Each frame is a 640 by 480 canvas first filled
 * with mid grey, then painted by one drawing function that also returns the path of its white
 * window. make runs that function with a fresh Random seeded for that frame, so each picture
 * depends only on its own seed and drawing code. cute assembles 45 frames by combining palettes,
 * patterns, window shapes and motifs through index arithmetic. romance, festival and nature hand
 * explicit lists of drawing functions to series, which names and seeds them, and catalogue joins
 * the four lists in a fixed order.
 */
#include "catalogue.h"

#include "art.h"

#include <QMap>

#include <functional>

namespace art {

namespace {

// Four colours per theme: background fills the canvas and pattern draws the repeating background
// motif. accent serves bands, bows, paws and main motifs, and second serves balloons, gifts and
// confetti in the cute series.
struct Palette {
    QColor background, pattern, accent, second;
};

// Eight themes, picked by cute with (i * 3 + 1) % 8. Since 3 and 8 share no factor, every eight
// consecutive frames use each palette once, starting with the second entry for ka01.
const Palette palettes[] = {
    {{250, 214, 226}, {244, 188, 206}, {236, 110, 150}, {120, 190, 230}}, // pink
    {{204, 236, 214}, {174, 222, 190}, {80, 180, 130}, {246, 170, 90}},   // mint
    {{202, 224, 246}, {172, 204, 238}, {80, 140, 220}, {250, 200, 80}},   // sky
    {{250, 236, 170}, {244, 220, 130}, {240, 160, 60}, {110, 180, 230}},  // lemon
    {{224, 210, 244}, {206, 188, 236}, {140, 110, 210}, {244, 160, 190}}, // lavender
    {{250, 214, 186}, {244, 192, 158}, {230, 120, 90}, {120, 190, 170}},  // peach
    {{192, 234, 236}, {162, 220, 224}, {60, 170, 180}, {240, 130, 150}},  // aqua
    {{246, 198, 192}, {238, 172, 166}, {220, 90, 90}, {250, 210, 100}},   // coral
};

using Draw = std::function<QPainterPath(QPainter &, Random &)>;

// Renders one frame at once. The picture starts mid grey, so any pixel the drawing leaves
// untouched is a neutral grey, and the path returned by draw becomes frame.window. The Random is
// created here from seed, so a function's random draws depend only on that seed and on the order
// of its own calls.
Frame make(const QString &category, const QString &fileName, Storage storage, unsigned seed, const Draw &draw)
{
    // The trailing {} leaves the window empty until draw returns its path.
    Frame frame{category, fileName, storage, QImage(Width, Height, QImage::Format_RGB32), {}};
    frame.picture.fill(QColor(128, 128, 128));
    QPainter p(&frame.picture);
    p.setRenderHint(QPainter::Antialiasing);
    Random random(seed);
    frame.window = draw(p, random);
    return frame;
}

// Window shapes for the cute series, chosen by i % 6. Kinds 0 to 4 are fixed; 5 and any other
// value fall to the default, a circle 352 pixels across centred at (320, 240).
QPainterPath cuteWindow(int kind)
{
    switch (kind) {
    case 0: return roundedRect(QRectF(100, 92, 440, 318), 42);
    case 1: return ellipse(QRectF(96, 74, 448, 350));
    case 2: return cloud(QRectF(78, 84, 484, 330));
    case 3: return scalloped(QRectF(100, 88, 440, 322), 18);
    case 4: return arch(QRectF(136, 58, 368, 370));
    default: return ellipse(QRectF(144, 64, 352, 352));
    }
}

// Background pattern laid over the plain background colour. Kinds 3 to 5 take numbers from random
// and so shift every later random draw of the frame; kinds 0 to 2 take none. The default confetti
// mixes pattern with lightened accent and second.
void cutePattern(QPainter &p, Random &random, int kind, const Palette &c)
{
    switch (kind) {
    case 0: dots(p, c.pattern, 44, 9); break;
    case 1: stripes(p, c.pattern, 26, 35); break;
    case 2: checks(p, c.pattern, 40); break;
    case 3: scatter(p, random, 60, c.pattern, false); break;
    case 4: scatter(p, random, 60, c.pattern, true); break;
    default: confetti(p, random, 110, {c.pattern, c.accent.lighter(130), c.second.lighter(125)}); break;
    }
}

// Draws one of nine motifs, 0 to 8 with 8 as the default, placed from the window's bounding box or
// from fixed canvas spots. Only kind 6 draws from random, so the order in which cute calls the
// motifs decides which numbers it gets.
void cuteMotif(QPainter &p, Random &random, int kind, const Palette &c, const QPainterPath &win)
{
    const QRectF w = win.boundingRect();
    switch (kind) {
    // The bear's centre sits 4 pixels below where the window path begins at its middle column.
    // This follows the shape's real top edge, for an arch or cloud, rather than the top of its
    // bounding box.
    case 0: bear(p, QPointF(w.center().x(), topOf(win, w.center().x()) + 4), 66, QColor(196, 140, 96)); break;
    case 1: catEars(p, win, c.accent.lighter(115)); break;
    case 2: bunny(p, QPointF(560, 400), 62); break;
    case 3:
        balloon(p, QPointF(40, 40), 44, c.accent);
        balloon(p, QPointF(80, 90), 38, c.second);
        balloon(p, QPointF(590, 50), 44, c.second);
        balloon(p, QPointF(556, 110), 36, QColor(250, 200, 80));
        break;
    case 4:
        rainbow(p, QPointF(70, 130), 110, 14);
        // The clouds are drawn after the rainbow, in the neutral mat grey, so they lie over it;
        // the first starts at x -10 and runs off the left edge.
        shape(p, cloud(QRectF(-10, 100, 150, 70)), mat(238), 3);
        shape(p, cloud(QRectF(520, 20, 130, 60)), mat(238), 3);
        break;
    case 5:
        // One flower per corner, 48 pixels in from the sides and 52 from top and bottom, each with
        // a 26-pixel yellow centre drawn over it.
        for (QPointF at : {QPointF(48, 52), QPointF(592, 52), QPointF(48, 428), QPointF(592, 428)}) {
            shape(p, flower(at, 40, 6), c.accent.lighter(120), 3);
            shape(p, ellipse(QRectF(at.x() - 13, at.y() - 13, 26, 26)), QColor(250, 204, 80), 3);
        }
        break;
    case 6:
        moon(p, QPointF(574, 64), 40);
        // Six stars at random spots in the left strip, x 20 to 120 and y 30 to 450, opposite the
        // moon at the upper right.
        for (int i = 0; i < 6; ++i)
            shape(p, star(QPointF(random.real(20, 120), random.real(30, 450)), 16, 7), QColor(250, 214, 90), 2.5);
        break;
    case 7:
        // Seven paws along the bottom, 92 pixels apart from x 40 to 592. Odd steps sit 16 pixels
        // higher, giving y 452, 436, 452 and so on.
        for (int i = 0; i < 7; ++i)
            paw(p, QPointF(40 + i * 92, 452 - (i % 2) * 16), 30, 75, c.accent);
        break;
    default:
        // Bows on the window's top corners, 10 pixels in from the box's sides and 8 below its top.
        bow(p, QPointF(w.left() + 10, w.top() + 8), 40, c.accent);
        bow(p, QPointF(w.right() - 10, w.top() + 8), 40, c.accent);
        gift(p, QRectF(552, 380, 70, 70), c.second, c.accent);
        break;
    }
}

// Frames ka05 and ka12 are stored as bitmaps and ka08 as a scrambled JPEG; every other number is a
// plain JPEG.
Storage cuteStorage(int number)
{
    switch (number) {
    case 5:
    case 12: return Storage::Bitmap;
    case 8: return Storage::ScrambledJpeg;
    default: return Storage::Jpeg;
    }
}

// Builds the 45 frames ka01 to ka45. Each index i picks its palette, pattern, window, band and
// motifs by separate modulo formulas, so neighbouring frames differ in several ways at once. The
// seed 100 + number keeps each picture independent of the others.
QList<Frame> cute()
{
    const QString category = QStringLiteral("可爱卡通");
    QList<Frame> frames;
    for (int i = 0; i < 45; ++i) {
        const int number = i + 1;
        const Storage storage = cuteStorage(number);
        // The number is padded to two digits with zeros, so frame 7 becomes ka07., and the
        // extension is appended next.
        QString name = QStringLiteral("ka%1.").arg(number, 2, 10, QLatin1Char('0'));
        // One upper-case extension, as files copied from other systems have.
        name += storage == Storage::Bitmap ? QStringLiteral("bmp")
                : number == 20             ? QStringLiteral("JPG")
                                           : QStringLiteral("jpg");
        // make runs this lambda before append returns. i is copied in, so each frame sees its own
        // iteration's value.
        frames.append(make(category, name, storage, 100 + number, [i](QPainter &p, Random &random) {
            // Palette index: i = 0 gives entry 1, i = 1 gives 4, i = 2 gives 7, i = 3 gives 2.
            const Palette &c = palettes[(i * 3 + 1) % 8];
            p.fillRect(0, 0, Width, Height, c.background);
            // The pattern index moves one extra step every six frames, so it is not locked to the
            // window kind i % 6. For example, i = 5 gives pattern 5 with window 5, but i = 6 gives
            // pattern 1 with window 0.
            cutePattern(p, random, (i / 6 + i) % 6, c);
            const QPainterPath win = cuteWindow(i % 6);
            // Even i get an accent band outside the rim; odd i pass an invalid QColor(), the same
            // as the default that means no band.
            window(p, win, 10, i % 2 ? QColor() : c.accent);
            // A main motif and, where they do not collide, a second one.
            const int motif = (i + i / 9) % 9;
            // The main motif (i + i / 9) % 9 shifts by one after each block of nine frames, so i =
            // 9 gives motif 1 rather than 0. Row m of seconds holds the second motif for even and
            // odd i, and -1 means none. Motif 8 therefore always stands alone, motif 5 always adds
            // the bear and motif 6 always adds the bunny.
            static const int seconds[9][2] = {{7, 5}, {7, 3}, {3, 6}, {2, 7}, {2, 7}, {0, 0}, {2, 2}, {0, 4}, {-1, -1}};
            // Both motifs go into one sticker, so they share a single halo. They are drawn after
            // the window, so they lie over its rim where they reach it.
            sticker(p, [&](QPainter &layer) {
                cuteMotif(layer, random, motif, c, win);
                // i % 2 picks the column, so the pairing alternates with the frame's parity.
                if (seconds[motif][i % 2] >= 0)
                    cuteMotif(layer, random, seconds[motif][i % 2], c, win);
            });
            // This path is what make stores as frame.window.
            return win;
        }));
    }
    return frames;
}

// Frames named prefix01, prefix02, ... in the order of `draws`; plain JPEG
// files unless `storage` says otherwise for a number.
QList<Frame> series(const QString &category, const char *prefix, unsigned seed, const QList<Draw> &draws,
                    const QMap<int, Storage> &storage)
{
    QList<Frame> frames;
    for (int i = 0; i < draws.size(); ++i) {
        const int number = i + 1;
        const Storage kind = storage.value(number, Storage::Jpeg);
        // Both bitmap kinds get the bmp extension. ScrambledJpeg and Jpeg both get jpg, so a
        // scrambled file cannot be told apart by its name.
        const bool bitmap = kind == Storage::Bitmap || kind == Storage::ResignedBitmap;
        // With prefix love and number 3 this yields love03 followed by the chosen extension.
        const QString name = QStringLiteral("%1%2.%3")
                                 .arg(QLatin1String(prefix))
                                 .arg(number, 2, 10, QLatin1Char('0'))
                                 .arg(bitmap ? "bmp" : "jpg");
        // The seed is the series base plus the number, so romance uses 201 to 210, festival 301 to
        // 310 and nature 401 to 410. None of these meet the cute seeds 101 to 145.
        frames.append(make(category, name, kind, seed + number, draws[i]));
    }
    return frames;
}

// Ten romance frames, love01 to love10, drawn from shared rose, pink, blush and plum colours that
// each lambda copies by value. In most of them the background and pattern go down first, then the
// window, then motifs around it.
QList<Frame> romance()
{
    const QString category = QStringLiteral("浪漫爱心");
    const QColor rose(214, 52, 88), pink(240, 150, 176), blush(250, 206, 218), plum(120, 52, 110);
    const QList<Draw> draws = {
        [=](QPainter &p, Random &r) {
            radial(p, blush, pink);
            scatter(p, r, 50, rose.lighter(140), true);
            const QPainterPath win = heart(QPointF(320, 252), 330);
            window(p, win, 10, rose);
            bow(p, QPointF(320, 440), 36, rose);
            return win;
        },
        [=](QPainter &p, Random &) {
            gradient(p, rose, plum);
            const QPainterPath win = roundedRect(QRectF(96, 80, 448, 320), 36);
            window(p, win, 10);
            // Ten hearts per row, 63 pixels apart from x 36 to 603: one row at y 40 above the
            // window box and one at y 444 below it, since the box spans y 80 to 400.
            for (int i = 0; i < 10; ++i) {
                shape(p, heart(QPointF(36 + i * 63, 40), 38), pink, 3);
                shape(p, heart(QPointF(36 + i * 63, 444), 38), pink, 3);
            }
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, blush, pink);
            dots(p, blush.darker(108), 36, 6);
            // The window is the union of two hearts whose centres are 164 pixels apart, returned
            // as one path so frame.window covers both.
            const QPainterPath win = heart(QPointF(238, 262), 270).united(heart(QPointF(402, 262), 270));
            window(p, win, 10, rose);
            // These hearts are scattered after the window is cut, unlike the pattern dots, so they
            // lie on top of the frame rather than under it.
            scatter(p, r, 12, rose, true);
            return win;
        },
        [=](QPainter &p, Random &) {
            p.fillRect(0, 0, Width, Height, QColor(246, 224, 214));
            stripes(p, QColor(242, 210, 200), 18, 0);
            const QPainterPath win = ellipse(QRectF(110, 70, 420, 340));
            window(p, win, 12);
            // Fourteen flowers on an ellipse around (320, 240) with half-axes 238 and 196, larger
            // than the window's 210 and 170. Each flower gets a leaf offset by (14, 10) and a
            // small dark centre with no outline.
            for (int i = 0; i < 14; ++i) {
                const double a = 2 * M_PI * i / 14;
                const QPointF at(320 + 238 * std::cos(a), 240 + 196 * std::sin(a));
                // 57.3 is about 180 / pi, so the turn passed here is the angle a converted to
                // degrees.
                leaf(p, at + QPointF(14, 10), 14, a * 57.3, QColor(90, 160, 90));
                shape(p, flower(at, 26, 8), i % 2 ? rose : pink, 2.5);
                shape(p, flower(at, 12, 5), rose.darker(120), 0);
            }
            return win;
        },
        [=](QPainter &p, Random &) {
            p.fillRect(0, 0, Width, Height, blush);
            stripes(p, pink.lighter(115), 22, -30);
            const QPainterPath win = scalloped(QRectF(110, 96, 420, 310), 18);
            window(p, win, 10);
            // Three hanging hearts per side, 70 pixels apart from y 80 and stepping 14 pixels
            // inward: x 50, 64, 78 on the left and 590, 576, 562 on the right. Each string runs
            // from 50 pixels below a heart's centre to one anchor near a bottom corner. The string
            // is drawn before its heart so the heart covers its upper end.
            for (int i = 0; i < 3; ++i) {
                const QPainterPath h = heart(QPointF(50 + i * 14, 80 + i * 70), 54);
                // The pen is set right before each line, so the strings do not depend on whatever
                // pen shape leaves on the painter.
                p.setPen(QPen(ink(), 2));
                p.drawLine(QPointF(50 + i * 14, 80 + i * 70 + 50), QPointF(60, 460));
                // Colours alternate across the sides: where the left heart is rose, the right one
                // is pink.
                shape(p, h, i % 2 ? pink : rose, 3);
                const QPainterPath h2 = heart(QPointF(590 - i * 14, 80 + i * 70), 54);
                p.setPen(QPen(ink(), 2));
                p.drawLine(QPointF(590 - i * 14, 80 + i * 70 + 50), QPointF(580, 460));
                shape(p, h2, i % 2 ? rose : pink, 3);
            }
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, QColor(226, 206, 244), QColor(200, 170, 230));
            scatter(p, r, 40, QColor(236, 200, 240), false);
            const QPainterPath win = heart(QPointF(320, 250), 320);
            window(p, win, 12);
            butterfly(p, QPointF(70, 90), 44, pink);
            butterfly(p, QPointF(580, 380), 40, QColor(160, 130, 230));
            butterfly(p, QPointF(560, 80), 30, rose.lighter(120));
            return win;
        },
        [=](QPainter &p, Random &) {
            p.fillRect(0, 0, Width, Height, pink.lighter(110));
            dots(p, pink, 30, 7);
            const QPainterPath win = roundedRect(QRectF(100, 110, 440, 300), 30);
            window(p, win, 10, rose);
            // Bunting hung from y 20 with a sag of 30, above the window box that starts at y 110.
            bunting(p, 20, 30, {rose, blush.darker(105), plum.lighter(150)});
            // Large hearts in both lower corners, below the window box that ends at y 410.
            for (QPointF at : {QPointF(52, 440), QPointF(588, 440)})
                shape(p, heart(at, 60), rose, 3);
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, QColor(60, 30, 90), QColor(140, 60, 120));
            // Fifty small stars at random spots over the whole canvas, drawn without outline. The
            // window cut afterwards covers those that fall inside it.
            for (int i = 0; i < 50; ++i)
                shape(p, star(QPointF(r.real(0, Width), r.real(0, Height)), r.real(3, 8), 2), QColor(250, 226, 140),
                      0);
            moon(p, QPointF(566, 70), 44);
            // The window comes after the stars and moon, so in this scene nothing is drawn over
            // the frame's window.
            const QPainterPath win = heart(QPointF(320, 262), 330);
            window(p, win, 10);
            return win;
        },
        [=](QPainter &p, Random &) {
            p.fillRect(0, 0, Width, Height, QColor(240, 226, 200));
            checks(p, QColor(234, 214, 186), 20);
            const QPainterPath win = roundedRect(QRectF(120, 80, 400, 320), 12);
            window(p, win, 14);
            // Two corner labels, one upper left and one lower right. Each is a scalloped card 88
            // by 100 centred on the point, with a heart on top.
            for (QPointF at : {QPointF(60, 60), QPointF(580, 420)}) {
                shape(p, scalloped(QRectF(at.x() - 44, at.y() - 50, 88, 100), 7), QColor(244, 236, 220), 2);
                shape(p, heart(at, 54), rose, 2);
            }
            return win;
        },
        [=](QPainter &p, Random &r) {
            radial(p, pink.lighter(108), rose);
            scatter(p, r, 30, pink, true);
            const QPainterPath win = heart(QPointF(320, 250), 320);
            window(p, win, 12);
            // The arrow's two shaft pieces and its tip are drawn as one sticker. The tip triangle
            // sits at the upper-right end of the second shaft, (610, 40).
            sticker(p, [](QPainter &layer) {
                layer.setPen(QPen(QColor(150, 100, 60), 6, Qt::SolidLine, Qt::RoundCap));
                layer.drawLine(QPointF(30, 420), QPointF(150, 350));
                layer.drawLine(QPointF(490, 110), QPointF(610, 40));
                QPainterPath tip;
                tip.moveTo(610, 40);
                tip.lineTo(584, 44);
                tip.lineTo(598, 64);
                tip.closeSubpath();
                shape(layer, tip, QColor(236, 186, 60), 3);
            });
            return win;
        },
    };
    // Frame 3 becomes love03.bmp as a ResignedBitmap, and frame 7 keeps the jpg name but is
    // scrambled.
    return series(category, "love", 200, draws, {{3, Storage::ResignedBitmap}, {7, Storage::ScrambledJpeg}});
}

// Ten festival frames, jieri01 to jieri10. They share red, gold, night and pine colours and the
// five-colour party list, which feeds confetti, bunting, balloons, gifts and fireworks by index.
QList<Frame> festival()
{
    const QString category = QStringLiteral("节日喜庆");
    const QColor red(200, 30, 36), gold(236, 186, 60), night(24, 34, 80), pine(40, 130, 70);
    const QList<QColor> party = {{236, 90, 90}, {250, 200, 80}, {90, 170, 230}, {120, 200, 110}, {190, 120, 220}};
    const QList<Draw> draws = {
        [=](QPainter &p, Random &) {
            p.fillRect(0, 0, Width, Height, red);
            dots(p, red.lighter(115), 40, 8);
            const QPainterPath win = roundedRect(QRectF(120, 120, 400, 300), 24);
            window(p, win, 8, gold);
            // Lanterns hang from the top edge; the middle one starts at y -30, so part of it lies
            // above the canvas.
            lantern(p, QPointF(70, 0), 70);
            lantern(p, QPointF(570, 0), 70);
            lantern(p, QPointF(320, -30), 54);
            firecrackers(p, QPointF(40, 200), 6, 46);
            firecrackers(p, QPointF(600, 200), 6, 46);
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, red.lighter(110), red.darker(120));
            for (int i = 0; i < 14; ++i)
                shape(p, cloud(QRectF(r.real(-40, 600), r.real(-20, 460), 90, 44)), red.lighter(125), 0);
            const QPainterPath win = arch(QRectF(150, 60, 340, 380));
            window(p, win, 8, gold);
            // Two lanterns per side, at y 40 and 240.
            for (int i = 0; i < 2; ++i) {
                lantern(p, QPointF(60, 40 + i * 200), 56);
                lantern(p, QPointF(580, 40 + i * 200), 56);
            }
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, night, QColor(60, 40, 110));
            for (int i = 0; i < 40; ++i)
                shape(p, star(QPointF(r.real(0, Width), r.real(0, Height)), r.real(2, 5), 1.5), gold, 0);
            const QPainterPath win = ellipse(QRectF(140, 90, 360, 330));
            window(p, win, 10);
            // Four fireworks near the corners, in party colours 0, 1, 2 and 4.
            firework(p, QPointF(80, 90), 60, party[0]);
            firework(p, QPointF(570, 110), 70, party[1]);
            firework(p, QPointF(80, 380), 50, party[2]);
            firework(p, QPointF(570, 400), 56, party[4]);
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, QColor(250, 226, 170), QColor(250, 196, 170));
            confetti(p, r, 150, party);
            const QPainterPath win = roundedRect(QRectF(110, 96, 420, 300), 30);
            window(p, win, 10);
            // Bunting at the very top, at y 10, then balloons and gifts at the sides, all drawn
            // after the window.
            bunting(p, 10, 26, party);
            balloon(p, QPointF(44, 140), 44, party[0]);
            balloon(p, QPointF(596, 140), 44, party[2]);
            gift(p, QRectF(30, 390, 70, 70), party[2], party[0]);
            gift(p, QRectF(540, 396, 64, 64), party[3], party[1]);
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, QColor(36, 110, 70), QColor(20, 70, 50));
            for (int i = 0; i < 30; ++i)
                snowflake(p, QPointF(r.real(0, Width), r.real(0, Height)), r.real(6, 14), QColor(214, 232, 236));
            const QPainterPath win = arch(QRectF(160, 50, 320, 360));
            window(p, win, 8, red);
            // Trees stand on y 470 at both sides, each with a gold star drawn at y 250 above its
            // base.
            tree(p, QPointF(70, 470), 150, pine.lighter(120));
            tree(p, QPointF(570, 470), 150, pine.lighter(120));
            for (QPointF at : {QPointF(70, 250), QPointF(570, 250)})
                shape(p, star(at, 20, 9), gold, 2.5);
            // Gifts between the trees, from y 420 down, below the arch whose box ends at y 410.
            gift(p, QRectF(200, 420, 56, 50), red, gold);
            gift(p, QRectF(384, 420, 56, 50), QColor(60, 120, 200), gold);
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, QColor(150, 190, 230), QColor(90, 140, 210));
            for (int i = 0; i < 40; ++i)
                snowflake(p, QPointF(r.real(0, Width), r.real(0, Height)), r.real(5, 16), QColor(226, 236, 244));
            const QPainterPath win = scalloped(QRectF(120, 80, 400, 300), 16);
            window(p, win, 10);
            // a snowman in the corner
            shape(p, ellipse(QRectF(520, 360, 100, 90)), QColor(232, 238, 244), 3);
            // The head is 64 pixels wide and sits on top of the body; its box starts at x 538,
            // right of the window box that ends at x 520.
            shape(p, ellipse(QRectF(538, 300, 64, 64)), QColor(232, 238, 244), 3);
            // Carrot nose as a closed triangle pointing right to (596, 336).
            QPainterPath nose;
            nose.moveTo(570, 330);
            nose.lineTo(596, 336);
            nose.lineTo(570, 340);
            nose.closeSubpath();
            shape(p, nose, QColor(240, 140, 50), 2);
            // Red scarf band over the join of head and body, from y 354 to 366, where the head
            // ends at 364 and the body starts at 360.
            shape(p, roundedRect(QRectF(530, 354, 80, 12), 5), red, 2);
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, night, QColor(40, 60, 120));
            // Stars only in the top 200 rows.
            for (int i = 0; i < 30; ++i)
                shape(p, star(QPointF(r.real(0, Width), r.real(0, 200)), r.real(2, 5), 1.5), gold, 0);
            // The full moon is a plain circle of radius 56 filled through shape, not the moon
            // motif.
            QPainterPath full;
            full.addEllipse(QPointF(560, 80), 56, 56);
            shape(p, full, QColor(250, 220, 120), 3);
            const QPainterPath win = ellipse(QRectF(150, 80, 340, 340));
            window(p, win, 8, gold);
            lantern(p, QPointF(60, 0), 64);
            lantern(p, QPointF(110, 120), 50);
            shape(p, cloud(QRectF(440, 380, 200, 80)), QColor(200, 190, 230), 3);
            return win;
        },
        [=](QPainter &p, Random &) {
            p.fillRect(0, 0, Width, Height, red.darker(110));
            checks(p, red, 30);
            const QPainterPath win = ellipse(QRectF(130, 70, 380, 340));
            window(p, win, 8, gold);
            // Blossom branches start off the canvas at x -10 and 650 and run inward along the top
            // left and bottom right.
            blossomBranch(p, QPointF(-10, 40), QPointF(230, 36), QColor(246, 170, 190));
            blossomBranch(p, QPointF(650, 420), QPointF(410, 436), QColor(246, 170, 190));
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, QColor(120, 80, 200), QColor(230, 110, 150));
            confetti(p, r, 120, party);
            // Twelve outlined gold stars on top of the confetti, drawn before the window, so those
            // inside it are covered.
            for (int i = 0; i < 12; ++i)
                shape(p, star(QPointF(r.real(0, Width), r.real(0, Height)), 14, 6), gold, 2);
            const QPainterPath win = scalloped(QRectF(110, 80, 420, 320), 18);
            window(p, win, 10);
            return win;
        },
        [=](QPainter &p, Random &) {
            gradient(p, QColor(250, 214, 120), QColor(240, 170, 80));
            dots(p, QColor(250, 226, 150), 50, 10);
            const QPainterPath win = cloud(QRectF(90, 100, 460, 300));
            window(p, win, 10);
            bunting(p, 6, 20, {red, gold.darker(110), QColor(60, 120, 200)});
            // Three balloons at x 30, 70 and 110, the middle one 50 pixels lower, in party colours
            // 0 to 2.
            for (int i = 0; i < 3; ++i)
                balloon(p, QPointF(30 + i * 40, 120 + (i % 2) * 50), 40, party[i]);
            gift(p, QRectF(540, 380, 80, 76), red, gold);
            return win;
        },
    };
    // Frame 2 is a scrambled JPEG and frame 5 becomes jieri05.bmp.
    return series(category, "jieri", 300, draws, {{2, Storage::ScrambledJpeg}, {5, Storage::Bitmap}});
}

// Ten nature frames, fj01 to fj10. Most scenes paint sky, ground and scenery first and cut the
// window last, so anything reaching into the window is covered by its white.
QList<Frame> nature()
{
    const QString category = QStringLiteral("自然风景");
    const QColor sky(150, 200, 240), skyLow(206, 230, 246), grass(110, 190, 90), grassFar(150, 210, 120);
    const QList<Draw> draws = {
        [=](QPainter &p, Random &r) {
            gradient(p, sky, skyLow);
            sun(p, QPointF(570, 66), 34);
            shape(p, cloud(QRectF(30, 20, 150, 64)), mat(240), 3);
            hills(p, 380, grass, grassFar);
            for (int i = 0; i < 9; ++i) {
                // Nine flowers at random spots along the grass strip, y 430 to 470, alternating
                // pink and yellow.
                const QPointF at(r.real(10, 630), r.real(430, 470));
                shape(p, flower(at, 14, 5), i % 2 ? QColor(240, 120, 150) : QColor(250, 200, 80), 2);
            }
            const QPainterPath win = roundedRect(QRectF(120, 90, 400, 300), 30);
            window(p, win, 10);
            return win;
        },
        [=](QPainter &p, Random &) {
            gradient(p, QColor(120, 190, 240), QColor(200, 230, 246));
            sun(p, QPointF(80, 70), 36);
            waves(p, 400, QColor(60, 150, 220));
            fish(p, QPointF(560, 440), 30, true, QColor(250, 150, 80));
            const QPainterPath win = ellipse(QRectF(130, 60, 380, 330));
            window(p, win, 12);
            // Three birds stepping down and right from (520, 60) to (588, 104). Each bird is two
            // upper half-arcs: Qt measures arc angles in sixteenths of a degree, so 180 * 16 spans
            // half a circle.
            for (int i = 0; i < 3; ++i) {
                p.setPen(QPen(ink(), 3, Qt::SolidLine, Qt::RoundCap));
                const QPointF at(520 + i * 34, 60 + i * 22);
                p.drawArc(QRectF(at.x() - 12, at.y(), 12, 10), 0, 180 * 16);
                p.drawArc(QRectF(at.x(), at.y(), 12, 10), 0, 180 * 16);
            }
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, QColor(20, 30, 70), QColor(50, 60, 120));
            // Sixty stars in the top 380 rows only, above the hills at 400.
            for (int i = 0; i < 60; ++i)
                shape(p, star(QPointF(r.real(0, Width), r.real(0, 380)), r.real(2, 7), 1.5), QColor(250, 230, 150),
                      0);
            moon(p, QPointF(560, 80), 46);
            hills(p, 400, QColor(40, 70, 80), QColor(60, 90, 110));
            const QPainterPath win = arch(QRectF(160, 60, 320, 350));
            window(p, win, 12);
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, QColor(250, 210, 140), QColor(236, 150, 90));
            const QList<QColor> autumn = {{220, 90, 40}, {236, 160, 50}, {190, 60, 40}, {200, 140, 60}};
            for (int i = 0; i < 40; ++i)
                leaf(p, QPointF(r.real(0, Width), r.real(0, Height)), r.real(10, 20), r.real(0, 360),
                     autumn[i % autumn.size()]);
            const QPainterPath win = scalloped(QRectF(120, 86, 400, 310), 18);
            window(p, win, 10);
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, QColor(110, 170, 230), QColor(190, 220, 244));
            // The mountains stand on the bottom edge, since 480 equals Height, while the
            // snowflakes keep to the top 300 rows.
            mountains(p, 480, QColor(120, 130, 160));
            for (int i = 0; i < 20; ++i)
                snowflake(p, QPointF(r.real(0, Width), r.real(0, 300)), r.real(5, 10), QColor(224, 236, 246));
            const QPainterPath win = roundedRect(QRectF(130, 70, 380, 300), 26);
            window(p, win, 10);
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, QColor(60, 170, 220), QColor(20, 80, 150));
            bubbles(p, r, 30, QColor(150, 210, 236));
            for (int i = 0; i < 6; ++i) {
                QPainterPath weed;
                // Three weeds per side: x 20, 50 and 80 for i < 3, and 580, 600 and 620 for i >=
                // 3.
                const double x = i < 3 ? 20 + i * 30 : 520 + i * 20;
                weed.moveTo(x, Height);
                // Each stroke curves from the bottom edge up to y 300. With no brush it stays a
                // 12-pixel line instead of a filled shape.
                weed.cubicTo(x - 30, 400, x + 30, 360, x, 300);
                p.setPen(QPen(QColor(60, 150, 80), 12, Qt::SolidLine, Qt::RoundCap));
                p.setBrush(Qt::NoBrush);
                p.drawPath(weed);
            }
            fish(p, QPointF(70, 90), 34, false, QColor(250, 170, 60));
            fish(p, QPointF(570, 180), 28, true, QColor(240, 110, 130));
            fish(p, QPointF(580, 60), 22, true, QColor(250, 220, 80));
            const QPainterPath win = ellipse(QRectF(130, 70, 380, 340));
            window(p, win, 12);
            return win;
        },
        [=](QPainter &p, Random &r) {
            gradient(p, QColor(250, 220, 230), QColor(236, 200, 220));
            for (int i = 0; i < 30; ++i)
                shape(p, ellipse(QRectF(r.real(0, Width), r.real(0, Height), 12, 8)), QColor(244, 170, 196), 0);
            const QPainterPath win = ellipse(QRectF(120, 80, 400, 330));
            window(p, win, 10);
            blossomBranch(p, QPointF(-10, 20), QPointF(260, 40), QColor(246, 176, 200));
            blossomBranch(p, QPointF(650, 440), QPointF(400, 460), QColor(246, 176, 200));
            return win;
        },
        [=](QPainter &p, Random &) {
            gradient(p, QColor(170, 220, 190), QColor(90, 160, 110));
            // The window path is made first but cut only after the trees, so any tree reaching
            // into the arch is covered by its white.
            const QPainterPath win = arch(QRectF(170, 50, 300, 370));
            for (int i = 0; i < 5; ++i) {
                // Five trees per side, stepping 30 pixels inward and 70 pixels down from y 200.
                // Their red channel grows by 8 each step, from 50 to 82.
                tree(p, QPointF(30 + i * 30, 200 + i * 70), 120, QColor(50 + i * 8, 140, 80));
                tree(p, QPointF(610 - i * 30, 200 + i * 70), 120, QColor(50 + i * 8, 140, 80));
            }
            window(p, win, 12);
            return win;
        },
        [=](QPainter &p, Random &) {
            gradient(p, QColor(120, 80, 160), QColor(244, 150, 90));
            QPainterPath sunset;
            // Setting sun as a circle of radius 90 centred at y 430; the hills drawn next, with
            // horizon 420, go on top of it.
            sunset.addEllipse(QPointF(320, 430), 90, 90);
            shape(p, sunset, QColor(250, 190, 80), 0);
            hills(p, 420, QColor(70, 50, 90), QColor(110, 70, 120));
            const QPainterPath win = cloud(QRectF(90, 60, 460, 320));
            window(p, win, 10);
            return win;
        },
        [=](QPainter &p, Random &r) {
            p.fillRect(0, 0, Width, Height, QColor(200, 236, 180));
            dots(p, QColor(184, 226, 164), 34, 6);
            const QPainterPath win = roundedRect(QRectF(110, 80, 420, 320), 40);
            window(p, win, 10);
            const QList<QColor> petals = {{240, 110, 140}, {250, 190, 70}, {150, 120, 220}, {240, 140, 80}};
            for (int i = 0; i < 16; ++i) {
                // Sixteen flowers in two rows of eight, 86 pixels apart from x 20 to 622. For i <
                // 8 they run along the bottom at y 446; the rest run along the top at y 34.
                const QPointF at = i < 8 ? QPointF(20 + i * 86, 446) : QPointF(20 + (i - 8) * 86, 34);
                leaf(p, at + QPointF(18, 8), 12, 60, QColor(90, 170, 90));
                // The petal count alternates between 5 and 6 with i, and the colours cycle through
                // the four petals.
                shape(p, flower(at, 24, 5 + i % 2), petals[i % petals.size()], 2.5);
                shape(p, ellipse(QRectF(at.x() - 7, at.y() - 7, 14, 14)), QColor(250, 220, 90), 0);
            }
            butterfly(p, QPointF(60, 200), 30, QColor(250, 170, 60));
            butterfly(p, QPointF(590, 260), 34, QColor(120, 170, 240));
            // This scene takes no random numbers; Q_UNUSED marks r so the unused parameter draws
            // no warning.
            Q_UNUSED(r);
            return win;
        },
    };
    // Frame 4 becomes fj04.bmp as a ResignedBitmap.
    return series(category, "fj", 400, draws, {{4, Storage::ResignedBitmap}});
}

} // namespace

// All 75 frames in a fixed order: 45 cute, then 10 each of romance, festival and nature. Every
// picture is rendered during this call.
QList<Frame> catalogue()
{
    return cute() + romance() + festival() + nature();
}

} // namespace art

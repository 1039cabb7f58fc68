#include "shell/backdrop.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The backdrop's colour is the mean of the picture's outermost ring only:
// what lies inside it does not count, and every ring pixel counts once.
TEST(Backdrop, EdgeColourIsTheMeanOfTheOuterRing)
{
    const auto picture = [](QSize size, QColor ring, QColor inside) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(ring);
        if (size.width() > 2 && size.height() > 2) {
            QPainter p(&image);
            p.fillRect(QRect(QPoint(1, 1), size - QSize(2, 2)), inside);
        }
        return image;
    };
    // A ring half red, half blue: the top and bottom rows red, the side
    // columns blue (4 × 3: 8 red, 2 blue).
    QImage halves = picture({4, 3}, Qt::blue, Qt::green);
    for (int x = 0; x < 4; ++x) {
        halves.setPixelColor(x, 0, Qt::red);
        halves.setPixelColor(x, 2, Qt::red);
    }
    const struct {
        const char *name;
        QImage image;
        QColor colour;
    } cases[] = {
        {"ring differs from inside", picture({800, 600}, QColor(230, 170, 200), Qt::black), QColor(230, 170, 200)},
        {"one pixel", picture({1, 1}, QColor(10, 20, 30), Qt::white), QColor(10, 20, 30)},
        {"one row", picture({5, 1}, QColor(1, 2, 3), Qt::white), QColor(1, 2, 3)},
        {"one column", picture({1, 5}, QColor(1, 2, 3), Qt::white), QColor(1, 2, 3)},
        {"two colours on the ring", halves, QColor(204, 0, 51)},
        {"empty", QImage(), QColor(Qt::black)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xq::edgeColour(c.image), c.colour) << c.name;
}

} // namespace

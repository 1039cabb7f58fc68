#include "frames/maskregion.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// An 8-bit picture drawn with '#' for index 255 and '.' for the key 0.
QImage picture(const std::vector<const char *> &rows)
{
    QImage image(int(strlen(rows.front())), int(rows.size()), QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = rows[y][x] == '#' ? 255 : 0;
    return image;
}

QImage filled(int width, int height, uchar index)
{
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorCount(256);
    image.fill(index);
    return image;
}

// The region the slow way: one union per run, exactly as the overlay defines it.
QRegion unionOfRuns(const QImage &image, int key)
{
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width();) {
            if (row[x] == key) {
                ++x;
                continue;
            }
            int end = x;
            while (end < image.width() && row[end] != key)
                ++end;
            region += QRect(x, y, end - x, 1);
            x = end;
        }
    }
    return region;
}

// Same pixels, and the rectangles keep the banded y-x order the region
// operations rely on: sorted by top then left, one height per band, no
// overlaps and no two rectangles of a band touching side by side.
void expectSameRegion(const QRegion &actual, const QRegion &expected)
{
    EXPECT_TRUE((actual ^ expected).isEmpty());
    EXPECT_EQ(actual.boundingRect(), expected.boundingRect());
    const QRect *previous = nullptr;
    for (const QRect &r : actual) {
        ASSERT_FALSE(r.isEmpty());
        if (previous && previous->top() == r.top()) {
            EXPECT_EQ(previous->bottom(), r.bottom());
            EXPECT_GT(r.left(), previous->right() + 1);
        } else if (previous) {
            EXPECT_GT(r.top(), previous->bottom());
        }
        previous = &r;
    }
}

TEST(MaskRegion, AllWhiteCoversTheWholeOverlay)
{
    const QRegion region = xq::SetMaskRegion(filled(640, 480, 255), 0);
    EXPECT_EQ(region, QRegion(0, 0, 640, 480));
    EXPECT_EQ(region.rectCount(), 1);
}

TEST(MaskRegion, AllKeyIsEmpty)
{
    EXPECT_TRUE(xq::SetMaskRegion(filled(640, 480, 0), 0).isEmpty());
    EXPECT_TRUE(xq::SetMaskRegion(filled(7, 3, 9), 9).isEmpty());
}

TEST(MaskRegion, LastPixelOnlyRowsGiveOnePixelRectangles)
{
    QImage image = filled(640, 480, 0);
    for (int y : {3, 5, 479})
        image.scanLine(y)[639] = 200;
    const QRegion region = xq::SetMaskRegion(image, 0);
    EXPECT_EQ(region.rectCount(), 3);
    for (int y : {3, 5, 479})
        EXPECT_TRUE(region.contains(QRect(639, y, 1, 1)));
    EXPECT_EQ(region, QRegion(639, 3, 1, 1) + QRegion(639, 5, 1, 1) + QRegion(639, 479, 1, 1));
}

TEST(MaskRegion, NonIndexedPictureGivesNoRegion)
{
    QImage rgb(4, 4, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    EXPECT_TRUE(xq::SetMaskRegion(rgb, 0).isEmpty());
    EXPECT_TRUE(xq::SetMaskRegion(QImage(), 0).isEmpty());
}

class MaskRegionTable : public ::testing::TestWithParam<std::vector<const char *>> {};

TEST_P(MaskRegionTable, EqualsTheUnionOfRowRuns)
{
    const QImage image = picture(GetParam());
    expectSameRegion(xq::SetMaskRegion(image, 0), unionOfRuns(image, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MaskRegionTable,
    ::testing::Values(
        std::vector<const char *>{"#"},
        std::vector<const char *>{"."},
        std::vector<const char *>{"#.#.#", "#.#.#", ".#.#.", "#.#.#"},
        // a window: bands that split, rejoin and repeat further down
        std::vector<const char *>{"######", "##..##", "#....#", "##..##", "######", "##..##"},
        // an empty row between identical rows must not join them into one band
        std::vector<const char *>{"..##..", "......", "..##..", "..##..", "#....."},
        std::vector<const char *>{".....#", "#.....", ".....#", "......", "######"}),
    [](const auto &info) { return "shape" + std::to_string(info.index); });

TEST(MaskRegion, RandomPicturesMatchTheUnion)
{
    QRandomGenerator random(42);
    for (int round = 0; round < 20; ++round) {
        QImage image = filled(1 + random.bounded(40), 1 + random.bounded(30), 0);
        const int density = random.bounded(1, 10); // in tenths
        for (int y = 0; y < image.height(); ++y) {
            uchar *row = image.scanLine(y);
            // Copy the row above now and then so bands get a chance to form.
            if (y > 0 && random.bounded(3) == 0) {
                memcpy(row, image.constScanLine(y - 1), size_t(image.width()));
                continue;
            }
            for (int x = 0; x < image.width(); ++x)
                row[x] = random.bounded(10) < density ? uchar(random.bounded(1, 256)) : 0;
        }
        expectSameRegion(xq::SetMaskRegion(image, 0), unionOfRuns(image, 0));
    }
}

TEST(MaskRegion, KeyIsAPaletteIndexNotAColour)
{
    QImage image = picture({"#..#"});
    // Index 255 is the hole now; the key-0 pixels form the region.
    EXPECT_EQ(xq::SetMaskRegion(image, 255), QRegion(1, 0, 2, 1));
}

} // namespace

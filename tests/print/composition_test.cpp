#include "printfixture.h"

#include "imaging/picturefiles.h"
#include "print/composition.h"
#include "print/photoset.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace xq;
using namespace xq::test;

namespace {

class Composition : public ::testing::Test {
protected:
    void SetUp() override { set = sets.makeSet(QStringLiteral("20240101120000")); }
    TemplateSlots slotsOf(int templateId)
    {
        TemplateSlots layout;
        EXPECT_TRUE(readTemplateSlots(templateId, layout));
        return layout;
    }
    PhotoSetFolder sets;
    QString set;
};

TEST_F(Composition, QuarterSlotBecomes630By473AtTheCorner)
{
    sets.writeShot(set, 0, shotColor(0));
    QImage canvas;
    ASSERT_TRUE(ComposeSheet(1280, 960, set, slotsOf(1), canvas));
    EXPECT_EQ(canvas.size(), QSize(1280, 960));
    EXPECT_EQ(canvasSlot(QRect(0, 0, 320, 240), 1280), QRect(0, 0, 630, 473));
    EXPECT_EQ(canvas.pixelColor(0, 0), shotColor(0));
    EXPECT_EQ(canvas.pixelColor(629, 472), shotColor(0));
    EXPECT_EQ(canvas.pixelColor(630, 100), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(100, 473), QColor(Qt::white));
}

TEST_F(Composition, SlotEdgesRoundHalvesToEven)
{
    // On a 325-pixel canvas one unit is half a pixel.
    EXPECT_EQ(canvasSlot(QRect(1, 3, 5, 7), 325), QRect(0, 2, 2, 4));
    EXPECT_EQ(canvasSlot(QRect(0, 0, 1, 1), 100).size(), QSize(1, 1)) << "never below one pixel";
}

TEST_F(Composition, EveryShotLandsInItsSlotOnWhite)
{
    for (int i = 0; i < 4; ++i)
        sets.writeShot(set, i, shotColor(i), i == 3 ? QSize(320, 240) : QSize(640, 480));
    QImage canvas;
    const TemplateSlots layout = slotsOf(4);
    ASSERT_TRUE(ComposeSheet(1280, 960, set, layout, canvas));
    for (int i = 0; i < 4; ++i) {
        const QRect r = canvasSlot(layout.rows[i], 1280);
        for (const QPoint p : {r.topLeft(), r.bottomRight(), r.center()})
            EXPECT_EQ(canvas.pixelColor(p), shotColor(i)) << "slot " << i << " at " << p.x() << "," << p.y();
    }
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(1279, 959), QColor(Qt::white)) << "480 of 487.5 units: a white strip below";
}

TEST_F(Composition, StopsAtTheFirstShotThatCannotBeComposed)
{
    sets.writeShot(set, 0, shotColor(0));
    sets.writeShot(set, 2, shotColor(2));
    sets.writeShot(set, 3, shotColor(3));
    QImage canvas(10, 10, QImage::Format_RGB32);
    QString error;
    EXPECT_FALSE(ComposeSheet(1280, 960, set, slotsOf(4), canvas, &error));
    EXPECT_TRUE(canvas.isNull());
    EXPECT_TRUE(error.contains(QStringLiteral("2.bmp"))) << error.toStdString();

    TemplateSlots missingRow = slotsOf(4);
    missingRow.rows.removeLast();
    sets.writeShot(set, 1, shotColor(1));
    EXPECT_FALSE(ComposeSheet(1280, 960, set, missingRow, canvas, &error));
    EXPECT_TRUE(canvas.isNull());

    // A slot that maps to a single pixel cannot be resampled.
    EXPECT_FALSE(ComposeSheet(100, 75, set, {1, {QRect(0, 0, 1, 100)}}, canvas, &error));
}

TEST_F(Composition, ScrambledShotsAreTakenToo)
{
    sets.writeShot(set, 0, shotColor(0));
    QFile plain(shotFile(set, 0));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray scrambled = scrambleFramePicture(plain.readAll());
    plain.close();
    QFile out(shotFile(set, 0));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(scrambled);
    out.close();
    QImage canvas;
    ASSERT_TRUE(ComposeSheet(1280, 960, set, slotsOf(1), canvas));
    EXPECT_EQ(canvas.pixelColor(300, 200), shotColor(0));
}

TEST_F(Composition, PhotoIsStretchedToTheWholeCanvas)
{
    QImage shot(320, 100, QImage::Format_RGB888);
    shot.fill(shotColor(1));
    for (int y = 0; y < 100; ++y)
        shot.setPixelColor(0, y, shotColor(0)); // a left column in another colour
    ASSERT_TRUE(shot.save(shotFile(set, 1), "BMP"));
    QImage canvas;
    ASSERT_TRUE(ComposePhoto(1024, 768, set, 1, canvas));
    EXPECT_EQ(canvas.size(), QSize(1024, 768));
    EXPECT_EQ(canvas.pixelColor(0, 767), shotColor(0));
    EXPECT_EQ(canvas.pixelColor(1023, 0), shotColor(1));
    QString error;
    EXPECT_FALSE(ComposePhoto(1024, 768, set, 5, canvas, &error));
    EXPECT_TRUE(canvas.isNull());
}

} // namespace

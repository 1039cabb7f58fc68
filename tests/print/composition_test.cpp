#include "printfixture.h"

#include "imaging/picturefiles.h"
#include "imaging/resample.h"
#include "print/composition.h"
#include "print/photoset.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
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
    QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    PhotoSetFolder sets;
    QString set;
};

// A shot of noise, so that every resampled pixel counts.
QImage noiseShot(QSize size, quint32 seed)
{
    QImage shot(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            shot.setPixel(x, y, random.generate() | 0xff000000u);
    return shot;
}

// The sheet as it was made before it was drawn straight into a bitmap: each
// shot loaded as a picture, made a surface, resized to its slot and drawn on
// a white picture, which the picture writer wrote.
QByteArray sheetDrawnAndWritten(int W, int H, const QString &setPath, const QList<QRect> &places)
{
    QImage drawing(W, H, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    QPainter painter(&drawing);
    for (int i = 0; i < places.size(); ++i) {
        QImage picture;
        ClsDIB source, target;
        EXPECT_TRUE(LoadFramePicture(picture, shotFile(setPath, i)));
        EXPECT_TRUE(DIBFromPicture(source, QString(), picture, true, 24));
        EXPECT_TRUE(ResizeDIB(Bilinear, target, source, places[i].width(), places[i].height()));
        target.PutTo(painter, places[i].x(), places[i].y());
    }
    painter.end();
    return sheetBitmap(drawing);
}

TEST_F(Composition, QuarterSlotBecomes630By473AtTheCorner)
{
    sets.writeShot(set, 0, shotColor(0));
    ClsDIB canvas;
    ASSERT_TRUE(ComposeSheet(1280, 960, set, slotsOf(1), canvas));
    const QImage sheet = canvas.toImage();
    EXPECT_EQ(sheet.size(), QSize(1280, 960));
    EXPECT_EQ(canvasSlot(QRect(0, 0, 320, 240), 1280), QRect(0, 0, 630, 473));
    EXPECT_EQ(sheet.pixelColor(0, 0), shotColor(0));
    EXPECT_EQ(sheet.pixelColor(629, 472), shotColor(0));
    EXPECT_EQ(sheet.pixelColor(630, 100), QColor(Qt::white));
    EXPECT_EQ(sheet.pixelColor(100, 473), QColor(Qt::white));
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
    ClsDIB canvas;
    const TemplateSlots layout = slotsOf(4);
    ASSERT_TRUE(ComposeSheet(1280, 960, set, layout, canvas));
    const QImage sheet = canvas.toImage();
    for (int i = 0; i < 4; ++i) {
        const QRect r = canvasSlot(layout.rows[i], 1280);
        for (const QPoint p : {r.topLeft(), r.bottomRight(), r.center()})
            EXPECT_EQ(sheet.pixelColor(p), shotColor(i)) << "slot " << i << " at " << p.x() << "," << p.y();
    }
    EXPECT_EQ(sheet.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(sheet.pixelColor(1279, 959), QColor(Qt::white)) << "480 of 487.5 units: a white strip below";
}

// The sheet file is written straight from the composed canvas; its bytes
// must be those of the drawn picture written by the picture writer: on the
// output canvases, on odd widths, where slots run past the bottom and the
// right of the canvas, enlarged and shrunk, from bitmaps taken from their rows
// and from pictures that need the picture loader.
TEST_F(Composition, SheetFileHasTheBytesOfTheDrawnSheet)
{
    const QByteArray bmp = test::encodedPicture(noiseShot({333, 251}, 1), "BMP");
    writeFile(shotFile(set, 0), bmp);
    writeFile(shotFile(set, 1), scrambleFramePicture(test::encodedPicture(noiseShot({640, 480}, 2), "BMP")));
    writeFile(shotFile(set, 2), test::encodedPicture(noiseShot({97, 61}, 3), "PNG"));
    writeFile(shotFile(set, 3), test::encodedPicture(noiseShot({1280, 960}, 4), "BMP"));
    const QSize canvases[] = {kSaveCanvas, kWallpaperCanvas, {1001, 333}, {645, 487}, {99, 1000}};
    // The shipped kinds of layout, and slots that run past the right and the bottom.
    const TemplateSlots layouts[] = {slotsOf(1), slotsOf(2), slotsOf(4),
                                     {2, {QRect(560, 300, 120, 250), QRect(5, 7, 40, 30)}}};
    for (const TemplateSlots &layout : layouts) {
        for (const QSize size : canvases) {
            SCOPED_TRACE(testing::Message() << layout.slotCount << " slots from " << layout.rows[0].x() << ","
                                            << layout.rows[0].y() << " on " << size.width() << "x" << size.height());
            QList<QRect> places;
            for (const QRect &slot : layout.rows)
                places.append(canvasSlot(slot, size.width()));
            ClsDIB canvas;
            ASSERT_TRUE(ComposeSheet(size.width(), size.height(), set, layout, canvas));
            const QString out = sets.folder.file(QStringLiteral("sheet.bmp"));
            ASSERT_TRUE(writeSheetBitmap(canvas, out));
            EXPECT_EQ(fileBytes(out), sheetDrawnAndWritten(size.width(), size.height(), set, places));
        }
    }
    for (const QSize size : {kWallpaperCanvas, QSize(333, 251), QSize(7, 1001)}) {
        ClsDIB canvas;
        ASSERT_TRUE(ComposePhoto(size.width(), size.height(), set, 0, canvas));
        const QString out = sets.folder.file(QStringLiteral("photo.bmp"));
        ASSERT_TRUE(writeSheetBitmap(canvas, out));
        EXPECT_EQ(fileBytes(out), sheetDrawnAndWritten(size.width(), size.height(), set, {QRect(QPoint(), size)}))
            << size.width() << "x" << size.height();
    }
}

// A set given up half-way: its slots without a shot stay white.
TEST_F(Composition, SlotsWithoutAShotStayWhite)
{
    sets.writeShot(set, 1, shotColor(1));
    ClsDIB canvas;
    const TemplateSlots layout = slotsOf(4);
    ASSERT_TRUE(ComposeSheet(1280, 960, set, layout, canvas));
    const QImage sheet = canvas.toImage();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sheet.pixelColor(canvasSlot(layout.rows[i], 1280).center()), i == 1 ? shotColor(1) : QColor(Qt::white))
            << "slot " << i;
}

TEST_F(Composition, StopsAtTheFirstShotThatCannotBeComposed)
{
    sets.writeShot(set, 0, shotColor(0));
    writeFile(shotFile(set, 1), "not a picture");
    sets.writeShot(set, 2, shotColor(2));
    sets.writeShot(set, 3, shotColor(3));
    ClsDIB canvas;
    ASSERT_TRUE(canvas.Create(10, 10, 24));
    QString error;
    EXPECT_FALSE(ComposeSheet(1280, 960, set, slotsOf(4), canvas, &error));
    EXPECT_TRUE(canvas.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("2.bmp"))) << error.toStdString();

    TemplateSlots missingRow = slotsOf(4);
    missingRow.rows.removeLast();
    sets.writeShot(set, 1, shotColor(1));
    EXPECT_FALSE(ComposeSheet(1280, 960, set, missingRow, canvas, &error));
    EXPECT_TRUE(canvas.isEmpty());

    // A slot that maps to a single pixel cannot be resampled.
    EXPECT_FALSE(ComposeSheet(100, 75, set, {1, {QRect(0, 0, 1, 100)}}, canvas, &error));

    // Nothing composed, nothing written.
    const QString out = sets.folder.file(QStringLiteral("none.bmp"));
    EXPECT_FALSE(writeSheetBitmap(canvas, out, &error));
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(Composition, ScrambledShotsAreTakenToo)
{
    sets.writeShot(set, 0, shotColor(0));
    writeFile(shotFile(set, 0), scrambleFramePicture(fileBytes(shotFile(set, 0))));
    ClsDIB canvas;
    ASSERT_TRUE(ComposeSheet(1280, 960, set, slotsOf(1), canvas));
    EXPECT_EQ(canvas.toImage().pixelColor(300, 200), shotColor(0));
}

TEST_F(Composition, PhotoIsStretchedToTheWholeCanvas)
{
    QImage shot(320, 100, QImage::Format_RGB888);
    shot.fill(shotColor(1));
    for (int y = 0; y < 100; ++y)
        shot.setPixelColor(0, y, shotColor(0)); // a left column in another colour
    ASSERT_TRUE(shot.save(shotFile(set, 1), "BMP"));
    ClsDIB canvas;
    ASSERT_TRUE(ComposePhoto(1024, 768, set, 1, canvas));
    const QImage photo = canvas.toImage();
    EXPECT_EQ(photo.size(), QSize(1024, 768));
    EXPECT_EQ(photo.pixelColor(0, 767), shotColor(0));
    EXPECT_EQ(photo.pixelColor(1023, 0), shotColor(1));
    QString error;
    EXPECT_FALSE(ComposePhoto(1024, 768, set, 5, canvas, &error));
    EXPECT_TRUE(canvas.isEmpty());
}

} // namespace

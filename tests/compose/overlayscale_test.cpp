#include "compose/frameoverlay.h"
#include "frames/framelibrary.h"
#include "shell/screenwidgets.h"
#include "testsupport.h"

#include <QDir>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace xq;

// This program runs with QT_SCALE_FACTOR=1.8, as a kiosk on a 1920 x 1080
// display does.

namespace {

const QColor Frame(255, 0, 0);
const QColor Live(0, 0, 255);
const QRect Window(100, 60, 437, 351); // an oval, cut with hard edges

// A live picture of one colour with the overlay of a red frame over it whose
// window is a white oval, the overlay's background set as the main screen
// sets it.
class ScaledOverlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_DOUBLE_EQ(qRound(screen.devicePixelRatioF() * 10) / 10.0, 1.8) << "needs QT_SCALE_FACTOR=1.8";
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(Frame);
        QPainter painter(&picture);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(Window);
        painter.end();
        QDir(folder.path()).mkpath(QStringLiteral("bkg/c"));
        frame = folder.file(QStringLiteral("bkg/c/oval.bmp"));
        ASSERT_TRUE(picture.save(frame, "BMP"));
        ASSERT_TRUE(MakeFrameMask(picture, maskPath(frame)));
        ASSERT_TRUE(prepareOverlay(frame, maskPath(frame), prepared));

        screen.resize(640, 480);
        setBackgroundColor(&screen, Live);
        overlay = new FrameOverlay(&screen);
        overlay->setGeometry(0, 0, 640, 480);
        setBackgroundColor(overlay, QColor(255, 255, 192));
        overlay->showOverlay(prepared);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }

    test::TempProgramFolder folder;
    QString frame;
    OverlayPicture prepared;
    QWidget screen;
    FrameOverlay *overlay = nullptr;
};

// On the screen the frame's edge is blended into the live picture at the
// display's pixels: no pixel shows the frame's white window or the overlay's
// background, and along the oval the pixels are mixtures of the two, not
// steps of whole units of one or the other.
TEST_F(ScaledOverlay, EdgeIsBlendedAtTheDisplaysPixels)
{
    const QImage shown = screen.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(1152, 864));
    int specks = 0, blended = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            specks += c.green() > 8;
            blended += c.red() > 40 && c.blue() > 40;
        }
    EXPECT_EQ(specks, 0) << "pixels of the frame's window or of the overlay's background";
    // The oval's edge is some 2,200 display pixels long.
    EXPECT_GT(blended, 1500) << "the edge is cut, not blended";
    EXPECT_EQ(shown.pixelColor(10, 10), Frame);
    EXPECT_EQ(shown.pixelColor(576, 432), Live);
}

// A shot draws the screen one pixel per unit: exactly the frame's pixels
// inside the region and the live picture in the holes, as unscaled.
TEST_F(ScaledOverlay, ShotHasTheUnscaledPixels)
{
    QImage shot(640, 480, QImage::Format_RGB32);
    shot.setDevicePixelRatio(1.0);
    QPainter painter(&shot);
    screen.render(&painter, QPoint(), QRegion(0, 0, 640, 480), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    QImage expected(640, 480, QImage::Format_RGB32);
    expected.fill(Live);
    QPainter cut(&expected);
    cut.setClipRegion(prepared.region);
    cut.drawImage(0, 0, prepared.picture);
    cut.end();
    EXPECT_EQ(shot, expected);
}

// Clicks in the window reach what lies behind the frame (the digital photo
// is moved there), clicks on the frame do not.
TEST_F(ScaledOverlay, HolesPassClicksOn)
{
    EXPECT_EQ(screen.childAt(Window.center()), nullptr);
    EXPECT_EQ(screen.childAt(QPoint(20, 20)), overlay);
}

} // namespace

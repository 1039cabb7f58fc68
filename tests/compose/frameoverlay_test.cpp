#include "compose/frameoverlay.h"
#include "compose/frmxqpai.h"
#include "frames/framelibrary.h"
#include "shell/appstate.h"
#include "testsupport.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

using namespace xq;

namespace {

// A 640 x 480 frame: red everywhere except a white window.
QImage framePicture(const QRect &window)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 0));
    QPainter(&picture).fillRect(window, Qt::white);
    return picture;
}

class Overlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XQPAI_CAMERA", "none");
        resetAppState();
        QDir(folder.path()).mkpath(QStringLiteral("bkg/c"));
    }

    // Writes a bitmap frame and the mask the frame screen would make for it.
    QString addFrame(const QString &name, const QImage &picture)
    {
        const QString path = folder.file(QStringLiteral("bkg/c/") + name);
        EXPECT_TRUE(picture.save(path, "BMP"));
        EXPECT_TRUE(MakeFrameMask(picture, maskPath(path)));
        return path;
    }

    test::TempProgramFolder folder;
    test::ScriptedSeams seams;
};

TEST_F(Overlay, CutsTheFrameWhereTheMaskIsBlack)
{
    const QRect window(100, 50, 200, 150);
    const QString frame = addFrame(QStringLiteral("a.bmp"), framePicture(window));
    FrameOverlay overlay(nullptr);
    ASSERT_TRUE(overlay.showFrame(frame, maskPath(frame)));

    EXPECT_EQ(overlay.mask(), QRegion(0, 0, 640, 480) - QRegion(window));
    const QImage shown = overlay.pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(640, 480));
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(255, 0, 0));
    // Nothing is left in the program folder but the frame library.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// All white: the whole overlay is opaque. All black: no overlay at all, and
// it stays hidden whoever shows it, until a frame with opaque pixels comes.
TEST_F(Overlay, AllWhiteAndAllBlackMasks)
{
    const QString solid = addFrame(QStringLiteral("solid.bmp"), framePicture({}));
    const QString open = addFrame(QStringLiteral("open.bmp"), framePicture({0, 0, 640, 480}));
    FrameOverlay overlay(nullptr);
    overlay.show();

    ASSERT_TRUE(overlay.showFrame(solid, maskPath(solid)));
    EXPECT_EQ(overlay.mask(), QRegion(0, 0, 640, 480));
    EXPECT_TRUE(overlay.isVisible());

    ASSERT_TRUE(overlay.showFrame(open, maskPath(open)));
    EXPECT_TRUE(overlay.isEmptyFrame());
    EXPECT_FALSE(overlay.isVisible());
    overlay.show();
    EXPECT_FALSE(overlay.isVisible());

    ASSERT_TRUE(overlay.showFrame(solid, maskPath(solid)));
    EXPECT_TRUE(overlay.isVisible());
    overlay.hide();
    ASSERT_TRUE(overlay.showFrame(solid, maskPath(solid)));
    EXPECT_FALSE(overlay.isVisible()); // a hidden screen part stays hidden
}

// A missing or broken mask or frame leaves the overlay as it was.
TEST_F(Overlay, UnreadableFilesLeaveTheOverlayAsItWas)
{
    const QRect window(10, 10, 50, 50);
    const QString frame = addFrame(QStringLiteral("a.bmp"), framePicture(window));
    FrameOverlay overlay(nullptr);
    ASSERT_TRUE(overlay.showFrame(frame, maskPath(frame)));
    const QRegion region = overlay.mask();
    const QImage picture = overlay.pixmap().toImage();

    const QString broken = folder.file(QStringLiteral("bkg/c/broken.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();
    const QString missing = folder.file(QStringLiteral("bkg/c/gone.bmp"));
    for (const auto &[frameFile, maskFile] : {std::pair{missing, maskPath(frame)}, std::pair{frame, missing},
                                               std::pair{broken, maskPath(frame)}, std::pair{frame, broken}}) {
        EXPECT_FALSE(overlay.showFrame(frameFile, maskFile)) << frameFile.toStdString();
        EXPECT_EQ(overlay.mask(), region);
        EXPECT_EQ(overlay.pixmap().toImage(), picture);
    }
}

// The frame lies at 640 x 480 from the top left: a frame of that size shows
// its own pixels, a smaller one is stretched over the whole overlay.
TEST_F(Overlay, FramesFillTheOverlay)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 253));
    const QString full = addFrame(QStringLiteral("full.bmp"), picture);
    const QString small = addFrame(QStringLiteral("small.bmp"), framePicture({}).scaled(64, 48));
    OverlayPicture overlay;
    ASSERT_TRUE(prepareOverlay(full, maskPath(full), overlay));
    EXPECT_EQ(overlay.picture.convertToFormat(QImage::Format_RGB32), picture);
    ASSERT_TRUE(prepareOverlay(small, maskPath(small), overlay));
    EXPECT_EQ(overlay.picture.size(), QSize(640, 480));
    EXPECT_EQ(overlay.picture.pixelColor(639, 479), QColor(255, 0, 0));
    EXPECT_EQ(overlay.region, QRegion(0, 0, 640, 480));
}

// A frame named neither *.jpg nor *.bmp shows the scaled mask itself.
TEST_F(Overlay, OtherEndingsShowTheMask)
{
    const QString frame = addFrame(QStringLiteral("a.bmp"), framePicture({0, 0, 320, 480}));
    OverlayPicture overlay;
    ASSERT_TRUE(prepareOverlay(folder.file(QStringLiteral("bkg/c/a.png")), maskPath(frame), overlay));
    EXPECT_EQ(overlay.picture.pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(overlay.picture.pixelColor(400, 10), QColor(Qt::white));
    EXPECT_EQ(overlay.region, QRegion(320, 0, 320, 480));
}

// The main screen shows the frame of the slot its counter names.
TEST_F(Overlay, MainScreenShowsTheSlotOfTheCounter)
{
    AppState &state = appState();
    for (int k = 0; k < 3; ++k) {
        const QString frame = addFrame(QStringLiteral("f%1.bmp").arg(k), framePicture({k * 100, 0, 50, 50}));
        state.SlotFrameFiles.append(frame);
        state.SlotMaskFiles.append(maskPath(frame));
    }
    frmXqpai screen;
    screen.lblValue->setText(QStringLiteral("3"));
    screen.ReFreshMask();
    EXPECT_EQ(screen.picMask->mask(), QRegion(0, 0, 640, 480) - QRegion(200, 0, 50, 50));

    screen.lblValue->setText(QStringLiteral("4")); // past the last slot: unchanged
    screen.ReFreshMask();
    EXPECT_EQ(screen.picMask->mask(), QRegion(0, 0, 640, 480) - QRegion(200, 0, 50, 50));
}

} // namespace

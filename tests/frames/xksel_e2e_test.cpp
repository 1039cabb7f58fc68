#include "compose/frameoverlay.h"
#include "e2e.h"
#include "frames/framelibrary.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace xq;
using namespace xq::test;

namespace {

// The whole way into shooting with the keyboard alone: 开始制作, the
// two-slot template, a frame into each slot with keypad 1 and 2, Enter.
class FramesOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "no X display";
    }

    void start(const char *camera)
    {
        qputenv("XQPAI_CAMERA", camera);
        studio = std::make_unique<RunningStudio>();
        process = studio->start();
        ASSERT_TRUE(process->waitForStarted());
        ASSERT_TRUE(studio->waitForMainScreen()) << "main screen never appeared";
        origin = studio->mainScreenOrigin();
        preview = QRect(origin + QPoint(28, 26), QSize(640, 480));
    }

    void TearDown() override { qunsetenv("XQPAI_CAMERA"); }

    QImage previewPicture() const { return studio->grabScreen().copy(preview); }

    // Presses a key and waits until the preview area shows something else.
    bool keyChangesPreview(const QString &key)
    {
        const QImage before = previewPicture();
        studio->key(key);
        const bool changed = QTest::qWaitFor([&] { return previewPicture() != before; }, 10000);
        QTest::qWait(1000); // the new picture's screen settles and takes the focus
        return changed;
    }

    void saveShot(const QImage &picture, const QString &name) const
    {
        const QString folder = qEnvironmentVariable("XQ_E2E_SHOTS", QDir::tempPath());
        picture.save(QDir(folder).filePath(name));
    }

    // From the idle main screen to the shooting layout of the two-slot template.
    void chooseTwoFrames()
    {
        ASSERT_TRUE(keyChangesPreview(QStringLiteral("Return"))) << "template selection never appeared";
        // Template 1 has one slot; the next one has two. Up walks back from
        // OK to "下一个", Down forward again. On a busy machine the template
        // screen can still be taking the focus when the first arrow comes,
        // so the walk is tried a second time before it counts as failed.
        bool paged = false;
        for (int attempt = 0; attempt < 2 && !paged; ++attempt) {
            studio->key(QStringLiteral("Up"));
            paged = keyChangesPreview(QStringLiteral("Return"));
            if (!paged)
                saveShot(studio->grabScreen(), QStringLiteral("xksel-not-paged.png"));
        }
        ASSERT_TRUE(paged) << "no second template";
        studio->key(QStringLiteral("Down"));
        ASSERT_TRUE(keyChangesPreview(QStringLiteral("Return"))) << "frame selection never appeared";
        saveShot(studio->grabScreen().copy(QRect(origin, QSize(800, 600))), QStringLiteral("xksel-open.png"));
        // Keypad digits need Num Lock on; the frame selection switched it off.
        studio->key(QStringLiteral("Num_Lock"));
        ASSERT_TRUE(keyChangesPreview(QStringLiteral("KP_1"))) << "slot 1 got no frame";
        ASSERT_TRUE(keyChangesPreview(QStringLiteral("KP_2"))) << "slot 2 got no frame";
        saveShot(studio->grabScreen().copy(QRect(origin, QSize(800, 600))), QStringLiteral("xksel-filled.png"));
        ASSERT_TRUE(keyChangesPreview(QStringLiteral("Return"))) << "the main screen never came back";
        QTest::qWait(1000);
    }

    // The frame the first preview showed: the first frame of the first category.
    QString firstFrame() const
    {
        const QString root = studio->home() + QStringLiteral("/bkg/");
        const QString category = frameCategories(root).value(0);
        return root + category + QLatin1Char('/') + listFrames(root + category + QLatin1Char('/')).value(0);
    }

    std::unique_ptr<RunningStudio> studio;
    QProcess *process = nullptr;
    QPoint origin;
    QRect preview;
};

TEST_F(FramesOnX, KeypadFramesOverTheLiveCamera)
{
    ASSERT_NO_FATAL_FAILURE(start("test:640x480:ball"));
    ASSERT_NO_FATAL_FAILURE(chooseTwoFrames());

    // Two pictures a moment apart: the first that differs from the one before.
    const QImage first = studio->grabScreen();
    QImage second;
    QTest::qWaitFor([&] { return (second = studio->grabScreen()).copy(preview) != first.copy(preview); }, 5000);
    saveShot(first.copy(QRect(origin, QSize(800, 600))), QStringLiteral("xksel-shooting.png"));

    // The counter reads 1 / 2 in yellow on the right-hand column.
    const auto yellowCounter = [&] {
        const QImage counter = studio->grabScreen().copy(QRect(origin + QPoint(699, 138), QSize(75, 29)));
        int yellow = 0;
        for (int y = 0; y < counter.height(); ++y)
            for (int x = 0; x < counter.width(); ++x)
                yellow += counter.pixelColor(x, y) == QColor(255, 255, 0);
        return yellow > 20;
    };
    EXPECT_TRUE(QTest::qWaitFor(yellowCounter, 5000));

    // Where the mask is white the screen shows the frame's own pixels; the
    // credit lines lie in front of the frame and are left out.
    const QString frame = firstFrame();
    OverlayPicture overlay;
    QString error;
    ASSERT_TRUE(prepareOverlay(frame, maskPath(frame), overlay, &error)) << error.toStdString();
    const QRegion credits =
        (QRegion(68, 66, 133, 25) + QRegion(68, 99, 183, 25) + QRegion(68, 132, 233, 25)).translated(-28, -26);
    int framePixels = 0, wrongFramePixels = 0, movingInHoles = 0, movingOnFrame = 0;

    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const QPoint screenPoint = preview.topLeft() + QPoint(x, y);
            const bool moved = first.pixel(screenPoint) != second.pixel(screenPoint);
            if (overlay.region.contains(QPoint(x, y))) {
                if (credits.contains(QPoint(x, y)))
                    continue;
                ++framePixels;
                wrongFramePixels += first.pixel(screenPoint) != overlay.picture.pixel(x, y);
                movingOnFrame += moved;
            } else {
                movingInHoles += moved;
            }
        }
    }
    EXPECT_GT(framePixels, 640 * 480 / 10);
    EXPECT_EQ(wrongFramePixels, 0);
    EXPECT_EQ(movingOnFrame, 0);
    EXPECT_GT(movingInHoles, 0) << "the camera picture does not move in the holes";

    const QStringList sets = QDir(studio->home() + QStringLiteral("/photo"))
                                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(sets.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(sets[0]).hasMatch()) << sets[0].toStdString();
    EXPECT_EQ(process->state(), QProcess::Running);
}

TEST_F(FramesOnX, WithoutACameraShootingStartsInPhotoMode)
{
    ASSERT_NO_FATAL_FAILURE(start("none"));
    ASSERT_NO_FATAL_FAILURE(chooseTwoFrames());
    const QImage shot = studio->grabScreen();
    saveShot(shot.copy(QRect(origin, QSize(800, 600))), QStringLiteral("xksel-photo-mode.png"));
    // The panel's blue below its buttons (the group box's style may shade it slightly).
    const QColor panel = shot.pixelColor(origin + QPoint(689 + 100, 24 + 112));
    EXPECT_LT(qAbs(panel.red() - 44) + qAbs(panel.green() - 125) + qAbs(panel.blue() - 230), 12) << panel.name().toStdString();
    EXPECT_EQ(process->state(), QProcess::Running);
}

} // namespace

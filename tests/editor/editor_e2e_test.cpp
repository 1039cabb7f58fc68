#include "e2e.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>

using namespace xq::test;

namespace {

// Pointer and keyboard of the X display, as a person would use them.
void xdotool(const QStringList &arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

QStringList at(QPoint p)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

// The pixels of `after` that differ from `before`.
QRegion changedPixels(const QImage &before, const QImage &after)
{
    QRegion changed;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed += QRect(x, y, 1, 1);
    return changed;
}

// The studio with one photo set of the one-slot template on disk, browsed
// from the main screen's "打印/ 浏览".
class EditorOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "no X display";
        const QString set = studio.home() + QStringLiteral("/photo/20260101120000/");
        ASSERT_TRUE(QDir().mkpath(set));
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(QColor(90, 90, 90));
        shotFile = set + QStringLiteral("1.bmp");
        ASSERT_TRUE(photo.save(shotFile, "BMP"));
        QFile info(set + QStringLiteral("psinfo.dat"));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("1\r\n\"frame.jpg\"\r\n");
        info.close();
        original = QImage(shotFile);

        process = studio.start();
        ASSERT_TRUE(process->waitForStarted());
        ASSERT_TRUE(studio.waitForMainScreen()) << "main screen never appeared";
        origin = studio.mainScreenOrigin();
        // 打印/ 浏览; the print screen is up once the screen has changed and
        // then holds still (it lays the sheet out after it is shown).
        const QRect screen(origin, QSize(800, 600));
        const QImage idle = studio.grabScreen().copy(screen);
        studio.click(origin + QPoint(740, 289));
        ASSERT_TRUE(QTest::qWaitFor([&] { return studio.grabScreen().copy(screen) != idle; }, 15000))
            << "打印/ 浏览 did not open";
        QImage last = studio.grabScreen().copy(screen);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QTest::qWait(300);
            const QImage now = studio.grabScreen().copy(screen);
            return std::exchange(last, now) == now;
        }, 15000)) << "the print screen never held still";
    }

    // Opens the editor on the selected shot and waits until it shows the photo.
    void openEditor()
    {
        studio.click(origin + QPoint(740, 328)); // 编辑相片
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return studio.grabScreen().pixelColor(photoOnScreen(QPoint(5, 5))) == QColor(90, 90, 90); }, 10000))
            << "the editor never showed the shot";
    }

    // A photo pixel on the screen: the view at 28, 26, the photo inside a
    // two-pixel border, the paper at the view's top left.
    QPoint photoOnScreen(QPoint p) const { return origin + QPoint(28 + 2, 26 + 2) + p; }
    void clickEditor(QPoint p) { studio.click(origin + p); QTest::qWait(300); }

    RunningStudio studio;
    QProcess *process = nullptr;
    QString shotFile;
    QImage original;
    QPoint origin;
};

TEST_F(EditorOnX, CaptionAndDoodleAreWrittenIntoTheShotAndRestoreUndoesThem)
{
    const QRect preview(origin + QPoint(28, 26), QSize(633, 480));
    const QImage previewBefore = studio.grabScreen().copy(preview);
    ASSERT_NO_FATAL_FAILURE(openEditor());

    // A caption through the input box, stamped where it appears (the view's centre).
    clickEditor({740, 422}); // 添加文字
    xdotool({QStringLiteral("type"), QStringLiteral("HELLO")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTest::qWait(500);
    const QPoint box = photoOnScreen({320, 240});
    xdotool(at(box + QPoint(4, 4)) << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2")
                                   << QStringLiteral("1"));
    QTest::qWait(300);

    // Red from the colour button's palette (opens below it, right edges meeting).
    clickEditor({742, 174});
    clickEditor({698 + 14, 185 + 36}); // the red cell

    // Doodle mode and a line from (100, 100) to (300, 100) of the photo.
    clickEditor({740, 262}); // 开心涂鸦
    xdotool(at(photoOnScreen({100, 100})) << QStringLiteral("mousedown") << QStringLiteral("1"));
    for (int x = 120; x <= 300; x += 20)
        xdotool(at(photoOnScreen({x, 100})));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    studio.grabScreen().copy(QRect(origin, QSize(800, 600))).save(
        QDir(qEnvironmentVariable("XQ_E2E_SHOTS", QDir::tempPath())).filePath(QStringLiteral("editor.png")));

    clickEditor({740, 462}); // 完成编辑
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return studio.grabScreen().pixelColor(origin + QPoint(702, 174)) != QColor(255, 0, 0); }, 5000))
        << "the editor is still open (its colour button shows red)";
    const QImage edited(shotFile);
    ASSERT_EQ(edited.size(), QSize(640, 480));
    const QRegion changed = changedPixels(original, edited);
    const QRect captionArea(320, 240, 80, 30);
    const QRect lineArea(96, 96, 210, 9);
    EXPECT_TRUE((changed - captionArea - lineArea).isEmpty()) << "changed elsewhere";
    EXPECT_FALSE((changed & captionArea).isEmpty()) << "no caption";
    // The line: red, two pixels wide.
    int red = 0;
    for (int y = 96; y <= 104; ++y)
        red += edited.pixelColor(200, y) == QColor(255, 0, 0) ? 1 : 0;
    EXPECT_EQ(red, 2);
    // Back on the print screen, whose preview now shows the edited shot.
    EXPECT_TRUE(QTest::qWaitFor([&] { return studio.grabScreen().copy(preview) != previewBefore; }, 5000));

    // A second visit: a line, then 照片还原, then 完成编辑 gives back the shot
    // as this visit found it.
    ASSERT_NO_FATAL_FAILURE(openEditor());
    clickEditor({740, 262}); // 开心涂鸦
    xdotool(at(photoOnScreen({100, 300})) << QStringLiteral("mousedown") << QStringLiteral("1"));
    xdotool(at(photoOnScreen({300, 300})));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    clickEditor({740, 302}); // 照片还原
    clickEditor({740, 462}); // 完成编辑
    QTest::qWait(1000);
    EXPECT_EQ(QImage(shotFile).convertToFormat(QImage::Format_RGB32), edited.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(process->state(), QProcess::Running);
}

} // namespace

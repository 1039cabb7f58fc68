// The real camtune, driven by keys on an X display, and the real xingqu that
// starts after it: the skin, size and picture chosen in camtune are the ones
// xingqu gets. And xingqu's banner against a web server of the test's own.
#include "e2e.h"
#include "localwebserver.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace xq::test;

namespace {

constexpr int kWaitMs = 15000;

class CamtuneOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "no X display";
    }
    void TearDown() override { qunsetenv("XQPAI_CAMERA"); }

    // Starts camtune on the virtual camera with `pattern` and waits for its screen.
    QProcess *startCamtune(const QString &pattern)
    {
        qputenv("XQPAI_CAMERA", QStringLiteral("test:%1").arg(pattern).toUtf8());
        QProcess *camtune = studio.start(QStringLiteral("camtune"));
        EXPECT_TRUE(camtune->waitForStarted());
        const QPoint corner = studio.mainScreenOrigin() + QPoint(5, 5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return studio.grabScreen().pixelColor(corner) != Qt::black; }, kWaitMs));
        return camtune;
    }

    bool waitForSetting(const QString &key, const QString &value) const
    {
        return QTest::qWaitFor([&] { return studio.setting(key) == value; }, kWaitMs);
    }

    // The 640 × 480 preview area of the centred screen.
    QImage preview() const
    {
        return studio.grabScreen().copy(QRect(studio.mainScreenOrigin() + QPoint(28, 26), QSize(640, 480)));
    }

    // Presses a key that opens a dialog and waits until the dialog covers the
    // middle of the screen.
    void openDialog(const QString &keyName)
    {
        const QPoint middle = studio.mainScreenOrigin() + QPoint(400, 300);
        const QImage before = studio.grabScreen().copy(QRect(middle, QSize(40, 40)));
        studio.key(keyName);
        ASSERT_TRUE(QTest::qWaitFor([&] { return studio.grabScreen().copy(QRect(middle, QSize(40, 40))) != before; },
                                    kWaitMs))
            << "no dialog";
    }

    // Presses the exit button and waits for camtune to end by itself.
    void exitCamtune(QProcess *camtune)
    {
        studio.click(studio.mainScreenOrigin() + QPoint(693 + 47, 454 + 16)); // Command6
        ASSERT_TRUE(camtune->waitForFinished(kWaitMs));
        EXPECT_EQ(camtune->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(camtune->exitCode(), 0);
    }

    static int difference(const QColor &a, const QColor &b)
    {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
    }

    RunningStudio studio;
};

// camtune shows the moving camera picture; choosing "界 面 三" with the keypad
// stores 103 and shows that skin in the preview area, and the next xingqu
// shows skin 103 as its background.
TEST_F(CamtuneOnX, TheSkinChosenInCamtuneIsTheOneXingquShows)
{
    QProcess *camtune = startCamtune(QStringLiteral("ball"));
    const QImage first = preview();
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview() != first; }, kWaitMs)) << "the picture does not move";

    studio.key(QStringLiteral("space")); // Command3: the skin choice, 界 面 一 in focus
    studio.key(QStringLiteral("Down"));
    studio.key(QStringLiteral("KP_Down")); // 界 面 三
    studio.key(QStringLiteral("KP_Enter"));
    ASSERT_TRUE(waitForSetting(QStringLiteral("skinid"), QStringLiteral("103")));

    QImage skin(studio.home() + QStringLiteral("/skin.jpg"));
    ASSERT_EQ(skin.size(), QSize(800, 600));
    const QImage small = skin.scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_TRUE(QTest::qWaitFor([&] { return difference(preview().pixelColor(4, 4), small.pixelColor(4, 4)) < 40; },
                                kWaitMs));
    const QImage shown = preview();
    for (const QPoint p : {QPoint(600, 20), QPoint(320, 470)})
        EXPECT_LT(difference(shown.pixelColor(p), small.pixelColor(p)), 40) << p.x() << "," << p.y();
    exitCamtune(camtune);

    QProcess *xingqu = studio.start();
    ASSERT_TRUE(xingqu->waitForStarted());
    ASSERT_TRUE(studio.waitForMainScreen());
    const QImage screen = studio.grabScreen();
    const QPoint origin = studio.mainScreenOrigin();
    for (const QPoint p : {QPoint(3, 3), QPoint(14, 300), QPoint(400, 12), QPoint(3, 596)})
        EXPECT_LT(difference(screen.pixelColor(origin + p), skin.pixelColor(p)), 40) << p.x() << "," << p.y();
}

// Mean width of the red and green squares of the checkers test picture
// along row `y` of the preview between `left` and `right`, leaving out the
// cut squares at the ends; and the least green there (0 in a red square, more
// once the picture is brightened).
struct Checkers {
    double squareWidth = 0;
    int darkest = 255;
};
Checkers measureCheckers(const QImage &preview, int y, int left, int right)
{
    Checkers c;
    int lightest = 0;
    for (int x = left; x <= right; ++x) {
        c.darkest = qMin(c.darkest, preview.pixelColor(x, y).green());
        lightest = qMax(lightest, preview.pixelColor(x, y).green());
    }
    const int middle = (c.darkest + lightest) / 2;
    QList<int> edges;
    for (int x = left + 1; x <= right; ++x)
        if ((preview.pixelColor(x, y).green() > middle) != (preview.pixelColor(x - 1, y).green() > middle))
            edges.append(x);
    if (edges.size() >= 2)
        c.squareWidth = double(edges.last() - edges.first()) / (edges.size() - 1);
    return c;
}

// The format dialog takes 352 × 288 from the keys and the source dialog a
// brighter picture, both seen in camtune at once: the test picture's 8-pixel
// squares grow to 640 / 352 × 8 ≈ 14.5 pixels on the 640 × 480 preview, and
// its red squares take on green. Both are stored for xingqu's next
// connection.
TEST_F(CamtuneOnX, FormatAndBrightnessChosenInCamtuneAreShownAndStored)
{
    const auto sharpAndDark = [](const Checkers &c) { return c.squareWidth > 7 && c.squareWidth < 9 && c.darkest < 30; };
    QProcess *camtune = startCamtune(QStringLiteral("checkers-8"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sharpAndDark(measureCheckers(preview(), 240, 250, 390)); }, kWaitMs))
        << measureCheckers(preview(), 240, 250, 390).squareWidth;

    studio.key(QStringLiteral("Tab")); // Command1: the format dialog
    openDialog(QStringLiteral("space"));
    studio.key(QStringLiteral("Down")); // 640 × 480 → 352 × 288
    studio.key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForSetting(QStringLiteral("capwidth"), QStringLiteral("352")));
    EXPECT_TRUE(waitForSetting(QStringLiteral("capheight"), QStringLiteral("288")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return measureCheckers(preview(), 240, 250, 390).squareWidth > 13; }, kWaitMs))
        << "camtune's picture did not change to 352 × 288";

    studio.key(QStringLiteral("Tab")); // Command2: the source dialog, brightness first
    openDialog(QStringLiteral("space"));
    for (int i = 0; i < 3; ++i)
        studio.key(QStringLiteral("Prior"));
    // The dialog covers the middle; a row below it shows the picture.
    EXPECT_TRUE(QTest::qWaitFor([&] { return measureCheckers(preview(), 440, 250, 390).darkest > 100; }, kWaitMs))
        << "the picture did not brighten";
    studio.key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForSetting(QStringLiteral("capbrightness"), QStringLiteral("600")));
    exitCamtune(camtune);
}

// In a kiosk with an operator's PIN, camtune shows nothing but the PIN prompt
// at start: Esc ends it, the right PIN shows its screen. The PIN written in
// the clear is a hash once camtune has started.
TEST_F(CamtuneOnX, AKioskAsksForThePinBeforeCamtuneShows)
{
    studio.setSetting(QStringLiteral("kiosk"), QStringLiteral("1"));
    studio.setSetting(QStringLiteral("operatorpin"), QStringLiteral("2468"));
    const QPoint corner = studio.mainScreenOrigin() + QPoint(5, 5);
    // A corner of the prompt, 320 × 430 in the middle of the display.
    const QPoint promptCorner = studio.mainScreenOrigin() + QPoint(400 - 155, 300 + 200);
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "right PIN" : "Esc");
        qputenv("XQPAI_CAMERA", "test:ball");
        QProcess *camtune = studio.start(QStringLiteral("camtune"));
        ASSERT_TRUE(camtune->waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return difference(studio.grabScreen().pixelColor(promptCorner), QColor(44, 125, 230)) < 30; },
            kWaitMs))
            << "no PIN prompt";
        EXPECT_EQ(studio.grabScreen().pixelColor(corner), QColor(Qt::black)) << "camtune's screen shows already";
        EXPECT_TRUE(studio.setting(QStringLiteral("operatorpin")).startsWith(QStringLiteral("pbkdf2-sha256$")));
        if (!right) {
            studio.key(QStringLiteral("Escape"));
            ASSERT_TRUE(camtune->waitForFinished(kWaitMs));
            EXPECT_EQ(camtune->exitCode(), 0);
            continue;
        }
        for (const char *digit : {"2", "4", "6", "8", "Return"})
            studio.key(QString::fromLatin1(digit));
        EXPECT_TRUE(QTest::qWaitFor([&] { return studio.grabScreen().pixelColor(corner) != Qt::black; }, kWaitMs))
            << "the right PIN did not show camtune";
        exitCamtune(camtune);
    }
}

// Ctrl+Alt+Q ends a kiosk without a PIN, which shows no 退出程序.
TEST(KioskOnX, CtrlAltQEndsTheStudio)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no X display";
    RunningStudio studio;
    QProcess *xingqu = studio.start(QStringLiteral("xingqu"), {QStringLiteral("--kiosk")});
    ASSERT_TRUE(xingqu->waitForStarted());
    ASSERT_TRUE(studio.waitForMainScreen());
    studio.key(QStringLiteral("ctrl+alt+q"));
    ASSERT_TRUE(xingqu->waitForFinished(kWaitMs));
    EXPECT_EQ(xingqu->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(xingqu->exitCode(), 0);
}

// xingqu's main screen shows the banner at 28, 532 when the page at the
// banner address carries the marker.
TEST(XingquBannerOnX, APageWithTheMarkerShowsTheBanner)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no X display";
    LocalWebServer server;
    ASSERT_TRUE(server.isListening());
    server.page = "<html><body style='margin:0'><img src='red.png'> ShowADEnable</body></html>";
    RunningStudio studio;
    studio.setSetting(QStringLiteral("adurl"), server.address());
    QProcess *xingqu = studio.start();
    ASSERT_TRUE(xingqu->waitForStarted());
    ASSERT_TRUE(studio.waitForMainScreen());
    const QPoint inPicture = studio.mainScreenOrigin() + QPoint(28 + 10, 532 + 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return studio.grabScreen().pixelColor(inPicture) == QColor(Qt::red); }, kWaitMs));
    EXPECT_GE(server.pageRequests, 1);
}

} // namespace

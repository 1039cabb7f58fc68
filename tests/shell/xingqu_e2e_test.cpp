#include "e2e.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace xq::test;

namespace {

// Starts the real studio under X: the main screen comes up after the splash,
// a second start ends at once and leaves the first running, and the exit
// button ends the program.
TEST(XingquOnX, StartsOnceShowsTheMainScreenAndExits)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no X display";
    RunningStudio studio;
    QProcess *first = studio.start();
    ASSERT_TRUE(first->waitForStarted());
    ASSERT_TRUE(studio.waitForMainScreen()) << "main screen never appeared";

    // The right-hand column behind the buttons shows the skin, and the idle
    // layout shows the exit button rather than the give-up button.
    const QImage shot = studio.grabScreen();
    shot.save(studio.home() + QStringLiteral("/main.png"));
    const QPoint origin = studio.mainScreenOrigin();
    EXPECT_NE(shot.pixelColor(origin + QPoint(400, 300)), QColor(Qt::black));

    QProcess *second = studio.start();
    EXPECT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    studio.click(origin + QPoint(690 + 50, 474 + 16)); // cmdExit
    EXPECT_TRUE(first->waitForFinished(10000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
}

} // namespace

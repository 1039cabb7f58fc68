#include "e2e.h"

#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

using namespace xq::test;

namespace {

// Every case starts the real studio under X and waits for its main screen.
class XingquOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "no X display";
        first = studio.start();
        ASSERT_TRUE(first->waitForStarted());
        ASSERT_TRUE(studio.waitForMainScreen()) << "main screen never appeared";
    }

    RunningStudio studio;
    QProcess *first = nullptr;
};

// The main screen comes up after the splash, a second start ends at once and
// leaves the first running, and the exit button ends the program.
TEST_F(XingquOnX, StartsOnceShowsTheMainScreenAndExits)
{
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

// From the idle main screen into the template selection, page through the
// shipped templates and confirm one: the frame selection comes up, and its
// Cancel brings back the idle main screen. (The way on to shooting is the
// frame selection's own end-to-end test.)
TEST_F(XingquOnX, ChoosesATemplateFromTheMainScreen)
{
    const QPoint origin = studio.mainScreenOrigin();
    const QRect canvas(origin + QPoint(28, 26), QSize(640, 480));
    auto canvasPicture = [&] { return studio.grabScreen().copy(canvas); };
    // Waits until the canvas shows something other than `before`.
    auto waitForChange = [&](const QImage &before) {
        return QTest::qWaitFor([&] { return canvasPicture() != before; }, 10000);
    };

    const QImage idle = canvasPicture();
    studio.click(origin + QPoint(690 + 50, 353 + 16)); // cmdBegin
    ASSERT_TRUE(waitForChange(idle)) << "template selection never appeared";
    QTest::qWait(300);

    QImage page = canvasPicture();
    for (int i = 0; i < 2; ++i) {
        studio.click(origin + QPoint(690 + 50, 391 + 16)); // cmdNext
        ASSERT_TRUE(waitForChange(page)) << "page " << i + 2 << " looks like the one before";
        QTest::qWait(300);
        page = canvasPicture();
    }

    studio.click(origin + QPoint(690 + 50, 431 + 16)); // cmdOK
    ASSERT_TRUE(waitForChange(page)) << "frame selection never appeared";
    QTest::qWait(1000); // a new screen ignores presses for the double-click interval
    studio.click(origin + QPoint(690 + 50, 473 + 16)); // the frame selection's cmdCancel
    EXPECT_TRUE(QTest::qWaitFor([&] { return canvasPicture() == idle; }, 10000));
    EXPECT_EQ(first->state(), QProcess::Running);
}

// On a machine busy with other work the main screen still has the keyboard
// once the splash has gone: Enter at once opens the template selection. Two
// busy loops run beside a string of starts (they made about one start in
// four come up with no control focused).
TEST(XingquUnderLoad, EnterRightAfterTheStartOpensTheTemplates)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no X display";
    std::vector<std::unique_ptr<QProcess>> busy;
    for (int i = 0; i < 2; ++i) {
        busy.push_back(std::make_unique<QProcess>());
        busy.back()->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        ASSERT_TRUE(busy.back()->waitForStarted());
    }
    int deaf = 0;
    constexpr int kStarts = 8;
    for (int start = 0; start < kStarts; ++start) {
        RunningStudio studio;
        QProcess *program = studio.start();
        ASSERT_TRUE(program->waitForStarted());
        ASSERT_TRUE(studio.waitForMainScreen()) << "main screen never appeared";
        QTest::qWait(500); // the splash lets the main screen go
        const QRect canvas(studio.mainScreenOrigin() + QPoint(28, 26), QSize(640, 480));
        const QImage idle = studio.grabScreen().copy(canvas);
        studio.key(QStringLiteral("Return"));
        if (!QTest::qWaitFor([&] { return studio.grabScreen().copy(canvas) != idle; }, 5000))
            ++deaf;
    }
    for (auto &loop : busy) {
        loop->kill();
        loop->waitForFinished(5000);
    }
    EXPECT_EQ(deaf, 0) << "of " << kStarts << " starts";
}

// A termination signal ends the studio whenever it comes, also in the middle
// of the start-up, before the event loop runs.
TEST(XingquSignals, TerminationDuringStartUpIsNeverLost)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no X display";
    for (int delayMs : {0, 30, 100, 300, 1000, 3000}) {
        SCOPED_TRACE(delayMs);
        RunningStudio studio;
        QProcess *xingqu = studio.start();
        ASSERT_TRUE(xingqu->waitForStarted());
        QTest::qWait(delayMs);
        ::kill(pid_t(xingqu->processId()), SIGTERM);
        EXPECT_TRUE(xingqu->waitForFinished(15000)) << "still running after SIGTERM";
    }
}

} // namespace

#include "e2e.h"

#include "platform/keyboard.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace xq::test;

namespace {

// Places of the image buttons, relative to their window.
const QRect cmdAbout(689, 193, 100, 33), cmdSwitch(690, 233, 100, 32), cmdPrint(690, 273, 100, 32),
    cmdShot(690, 313, 100, 32), cmdBegin(690, 353, 100, 32), cmdMBDesign(690, 393, 100, 32),
    cmdMBManage(690, 433, 100, 32), cmdExit(690, 474, 100, 32);
const QRect cmdPrev(690, 351, 100, 32), cmdNext(690, 391, 100, 32), cmdOK(690, 431, 100, 32),
    cmdCancel(690, 471, 100, 32);
const QRect chkDelay(703, 170, 72, 21);
const QRect aboutOK(117, 285, 100, 33);
const QList<QRect> mainButtons{chkDelay, cmdAbout, cmdSwitch, cmdPrint, cmdShot,
                               cmdBegin, cmdMBDesign, cmdMBManage, cmdExit};
const QList<QRect> selectionButtons{cmdPrev, cmdNext, cmdOK, cmdCancel};

// The real xingqu on the bare X display (no window manager), with Num Lock on
// as a keyboard usually starts.
class StudioByKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "no X display";
        xq::SetNumLock(true);
        ASSERT_TRUE(xq::keyboardLock().numLock());
    }

    void start()
    {
        program = studio.start();
        ASSERT_TRUE(program->waitForStarted());
        ASSERT_TRUE(studio.waitForMainScreen()) << "main screen never appeared";
    }

    QPoint main() const { return studio.mainScreenOrigin(); }
    static QPoint about()
    {
        return QGuiApplication::primaryScreen()->geometry().center() - QRect(0, 0, 334, 321).center();
    }

    // The focus ring: a yellow band along each of the control's four edges,
    // just outside it (just inside where the window's edge cuts it off). A
    // neighbour's ring crosses one side at most.
    static bool showsFocus(const QImage &shot, const QRect &control)
    {
        auto yellow = [&shot](int x, int y) {
            const QColor c = shot.pixelColor(x, y);
            return c.red() > 235 && std::abs(c.green() - 230) < 20 && c.blue() < 40;
        };
        auto row = [&](int y) {
            int n = 0;
            for (int x = control.left(); x <= control.right(); ++x)
                n += yellow(x, y);
            return n > control.width() / 2;
        };
        auto column = [&](int x) {
            int n = 0;
            for (int y = control.top(); y <= control.bottom(); ++y)
                n += yellow(x, y);
            return n > control.height() / 2;
        };
        auto near = [](int edge, const auto &band) {
            for (int d = -3; d <= 3; ++d)
                if (band(edge + d))
                    return true;
            return false;
        };
        return near(control.top(), row) && near(control.bottom(), row) && near(control.left(), column) &&
               near(control.right(), column);
    }

    // Waits until the control at `place` (in the window at `origin`), and no
    // other of `buttons`, wears the focus ring.
    bool focusOn(QPoint origin, const QRect &place, const QList<QRect> &buttons)
    {
        return QTest::qWaitFor([&] {
            const QImage shot = studio.grabScreen();
            for (const QRect &b : buttons)
                if (showsFocus(shot, b.translated(origin)) != (b == place))
                    return false;
            return true;
        }, 10000);
    }

    bool mainFocusOn(const QRect &place) { return focusOn(main(), place, mainButtons); }
    bool selectionFocusOn(const QRect &place) { return focusOn(main(), place, selectionButtons); }

    // Presses each key in turn and checks where the focus goes after each,
    // among the buttons of the 800 × 600 screen in front.
    void walk(const QStringList &keys, const QList<QRect> &expected, const QList<QRect> &buttons)
    {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            studio.key(keys[i]);
            EXPECT_TRUE(focusOn(main(), expected[i], buttons)) << "after " << keys[i].toStdString() << ", step " << i;
        }
    }

    // Counts the caption's pixels near `colour` inside a button.
    int pixelsNear(const QImage &shot, const QRect &button, const QColor &colour) const
    {
        int n = 0;
        for (int y = button.top(); y <= button.bottom(); ++y)
            for (int x = button.left(); x <= button.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                n += std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24 &&
                     std::abs(c.blue() - colour.blue()) < 24;
            }
        return n;
    }

    // True once a top-level window has exactly this name.
    static bool windowNamed(const QString &pattern)
    {
        QProcess search;
        search.setStandardOutputFile(QProcess::nullDevice());
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), pattern});
        return search.waitForFinished() && search.exitStatus() == QProcess::NormalExit && search.exitCode() == 0;
    }

    RunningStudio studio;
    QProcess *program = nullptr;
};

// Start → about box by keypad → Esc → the main screen's keypad path (its
// buttons and the 延时自拍 box), both ways, none trapping → template selection
// walked and left → exit by keypad.
TEST_F(StudioByKeys, MainScreenAboutBoxAndTemplateSelection)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(xq::keyboardLock().numLock()) << "the keypad drives the program with Num Lock off";
    ASSERT_TRUE(mainFocusOn(cmdBegin));

    // Idle: 合成切换 and 拍照合成 are disabled and grey, the others keep their colours.
    const QImage idle = studio.grabScreen();
    const QColor grey(128, 128, 128);
    EXPECT_GT(pixelsNear(idle, cmdSwitch.translated(main()), grey), 0);
    EXPECT_EQ(pixelsNear(idle, cmdSwitch.translated(main()), QColor(255, 192, 192)), 0);
    EXPECT_GT(pixelsNear(idle, cmdShot.translated(main()), grey), 0);
    EXPECT_EQ(pixelsNear(idle, cmdShot.translated(main()), QColor(0, 255, 255)), 0);
    EXPECT_GT(pixelsNear(idle, cmdMBDesign.translated(main()), QColor(0, 255, 0)), 0);

    walk({"Down", "KP_Down", "Down", "KP_Down", "Down", "KP_Down", "Down"},
         {cmdMBDesign, cmdMBManage, cmdExit, chkDelay, cmdAbout, cmdPrint, cmdBegin}, mainButtons);
    walk({"Up", "KP_Up", "Up", "KP_Up", "Up", "KP_Up", "Up"},
         {cmdPrint, cmdAbout, chkDelay, cmdExit, cmdMBManage, cmdMBDesign, cmdBegin}, mainButtons);

    walk({"KP_Up", "KP_Up"}, {cmdPrint, cmdAbout}, mainButtons);
    studio.key(QStringLiteral("KP_Enter"));
    EXPECT_TRUE(focusOn(about(), aboutOK, {aboutOK})) << "the about box has no keyboard focus";
    studio.key(QStringLiteral("Escape"));
    EXPECT_TRUE(mainFocusOn(cmdBegin)) << "the main screen did not get the keyboard back";

    studio.key(QStringLiteral("Return"));
    ASSERT_TRUE(selectionFocusOn(cmdOK)) << "template selection without the focus";
    // The first template: 上一个 is disabled and left out.
    walk({"Down", "KP_Down", "Down", "Up", "KP_Up"}, {cmdCancel, cmdNext, cmdOK, cmdNext, cmdCancel},
         selectionButtons);
    studio.key(QStringLiteral("KP_Divide"));
    EXPECT_TRUE(mainFocusOn(cmdBegin));

    walk({"Down", "Down", "Down"}, {cmdMBDesign, cmdMBManage, cmdExit}, mainButtons);
    studio.key(QStringLiteral("KP_Enter"));
    ASSERT_TRUE(program->waitForFinished(10000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(xq::keyboardLock().numLock()) << "Num Lock stays off after the exit";
}

// Without templates the selection warns in a Chinese box titled exactly
// 错误, which takes the keyboard; a termination signal still runs the
// shutdown steps.
TEST_F(StudioByKeys, WarningBoxByKeysAndShutdownOnTerminationSignal)
{
    ASSERT_TRUE(QFile::remove(studio.home() + QStringLiteral("/dttMB.dat")));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(mainFocusOn(cmdBegin));
    studio.key(QStringLiteral("Return"));
    EXPECT_TRUE(QTest::qWaitFor([] { return windowNamed(QStringLiteral("^错误$")); }, 10000))
        << "no message box titled exactly 错误";
    studio.key(QStringLiteral("Return"));
    EXPECT_TRUE(QTest::qWaitFor([] { return !windowNamed(QStringLiteral("错误")); }, 10000))
        << "the box did not take the keyboard";
    EXPECT_TRUE(selectionFocusOn(cmdCancel));

    ASSERT_FALSE(xq::keyboardLock().numLock());
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(10000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(xq::keyboardLock().numLock()) << "the shutdown steps did not run";
}

} // namespace

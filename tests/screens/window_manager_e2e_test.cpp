#include "e2e.h"
#include "privatedisplay.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace xq::test;

namespace {

// The booth as a shop may run it: kiosk mode on a display that a window
// manager (openbox) manages. Without its template database the studio's first
// step answers with a message box, which the test looks at as the window
// manager shows it.
class UnderAWindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!havePrivateDisplayTools(PrivateDisplay::Manager::Openbox))
            GTEST_SKIP() << "needs Xvfb, openbox, xdotool, xwininfo, xprop and gst-launch-1.0";
        ASSERT_TRUE(display.ok()) << display.error().toStdString();
        studio.setSetting(QStringLiteral("kiosk"), QStringLiteral("1"));
        ASSERT_TRUE(QFile::remove(studio.home() + QStringLiteral("/dttMB.dat")));
        program = studio.start();
        ASSERT_TRUE(program->waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !display.windowIds(QStringLiteral("^星趣拍$")).isEmpty(); }, 20000));
        // The splash hands over to the main screen two seconds later.
        QTest::qWait(3000);
    }

    void key(const QString &name) const { QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), name}); }

    QString messageBox() const
    {
        QString box;
        static_cast<void>(QTest::qWaitFor([&] {
            box = display.windowIds(QStringLiteral("^错误$")).value(0);
            return !box.isEmpty();
        }, 15000));
        return box;
    }

    // Whether `window` is on top of everything the window manager manages.
    bool onTop(const QString &window) const
    {
        const QStringList stacking = display.managedStacking();
        return !stacking.isEmpty() && stacking.constLast() == window;
    }

    PrivateDisplay display{QSize(1280, 1024), PrivateDisplay::Manager::Openbox};
    RunningStudio studio;
    QProcess *program = nullptr;
};

// The main screen has the keyboard from the start: Enter begins a set. The
// message box that answers has no title bar (so no minimise or close button),
// stays above the booth when the booth is clicked, comes back when the window
// manager is asked to minimise it, and Enter closes it.
TEST_F(UnderAWindowManager, BoothHasTheKeyboardAndItsDialogsStayInFront)
{
    key(QStringLiteral("Return"));
    const QString box = messageBox();
    ASSERT_FALSE(box.isEmpty()) << "Enter on the new booth opened nothing: no keyboard focus";
    EXPECT_EQ(display.property(box, QStringLiteral("_NET_FRAME_EXTENTS")), QStringLiteral("0, 0, 0, 0"))
        << "the window manager framed the message box";
    EXPECT_TRUE(QTest::qWaitFor([&] { return onTop(box); }, 5000));

    // A tap on the booth beside the box.
    studio.click(QPoint(40, 40));
    QTest::qWait(500);
    EXPECT_TRUE(onTop(box)) << "the booth came over its message box";

    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), box});
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !display.property(box, QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("HIDDEN"));
    }, 5000)) << "the minimised message box stayed away";
    for (const QString &screen : display.windowIds(QStringLiteral("^星趣拍$")))
        EXPECT_FALSE(display.property(screen, QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("HIDDEN")));

    key(QStringLiteral("Return"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return display.windowIds(QStringLiteral("^错误$")).isEmpty(); }, 5000));
    EXPECT_EQ(program->state(), QProcess::Running);
}

} // namespace

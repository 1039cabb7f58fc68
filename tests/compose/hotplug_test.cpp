// The main screen while cameras come and go, through the virtual camera's
// socket: a start without a camera that one joins later, and the camera in
// use unplugged in the middle of a set and plugged back in.
#include "mainscreenfixture.h"

#include "capture/capture.h"
#include "capture/sources.h"
#include "compose/shooting.h"
#include "controls/lqcommand.h"
#include "print/photoset.h"
#include "shell/appstate.h"
#include "shell/screens.h"
#include "logtext.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace xq;

namespace {

constexpr int kWaitMs = 15000;

class CameraHotPlug : public test::MainScreenFixture {
protected:
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        qputenv("XQPAI_CAMERA", "test:640x480:green");
        registerScreen(ScreenId::Print, [this] {
            ++printVisits;
            return new QWidget;
        });
        set = folder.file(QStringLiteral("photo/20240101120000/"));
        QDir().mkpath(set);
    }
    void TearDown() override
    {
        screen.reset();
        setVirtualCameraPlugged(true);
        QCoreApplication::processEvents();
    }
    void open()
    {
        openScreen();
        setMainScreen(screen.get());
        screen->show();
        screen->activate();
    }
    // The main screen as the frame selection leaves it for `slotCount`
    // slots: in the digital-photo mode when there is no camera.
    void startShooting(int slotCount)
    {
        AppState &s = appState();
        s.CurTemplateId = 1;
        s.SlotCount = slotCount;
        s.PhotoSetPath = set;
        if (!s.CameraOnline)
            screen->ChangeGet();
        screen->readyForShooting(slotCount);
        screen->activate();
    }
    void shoot() { screen->cmdShot->Click(); }
    // The line under the preview says why there is no camera.
    bool lineShows(bool unplugged) const
    {
        const QString text = screen->lblCamera->text();
        return screen->lblCamera->isVisible() && text.contains(QStringLiteral("数码相片模式")) &&
               text.startsWith(unplugged ? QStringLiteral("摄像头已断开") : QStringLiteral("没有连接摄像头"));
    }

    int printVisits = 0;
    QString set;
};

// Started without a camera, the screen says so; a camera plugged in later
// connects without a restart, the line goes, and the set is shot with it.
TEST_F(CameraHotPlug, CameraPluggedInAfterAStartWithoutOne)
{
    setVirtualCameraPlugged(false);
    open();
    EXPECT_FALSE(appState().CameraOnline);
    EXPECT_TRUE(lineShows(false));

    setVirtualCameraPlugged(true);
    ASSERT_TRUE(QTest::qWaitFor([] { return appState().CameraOnline; }, kWaitMs));
    EXPECT_FALSE(screen->lblCamera->isVisible());

    startShooting(1);
    EXPECT_FALSE(screen->chkPhoto->isChecked()) << "the camera mode";
    ASSERT_TRUE(QTest::qWaitFor([] { return appState().CapWnd->frameAge().has_value(); }, kWaitMs));
    shoot();
    EXPECT_TRUE(QFile::exists(shotFile(set, 0)));
    EXPECT_EQ(printVisits, 1);
}

// The camera in use unplugged after the first shot: the screen says so in
// the log and on its line and goes on in the digital-photo mode at the same
// slot; plugged back in, it reconnects, goes back to the camera and the set
// carries on at the next slot. It happens twice, to see nothing piles up.
TEST_F(CameraHotPlug, CameraUnpluggedMidSetAndPluggedBack)
{
    open();
    ASSERT_TRUE(appState().CameraOnline);
    EXPECT_FALSE(screen->lblCamera->isVisible());
    startShooting(5);
    ASSERT_TRUE(QTest::qWaitFor([] { return appState().CapWnd->frameAge().has_value(); }, kWaitMs));
    shoot();
    ASSERT_TRUE(QFile::exists(shotFile(set, 0)));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int slot = 1 + 2 * round; // from 0
        const qsizetype logged = test::logText().size();
        setVirtualCameraPlugged(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return lineShows(true); }, kWaitMs));
        EXPECT_FALSE(appState().CameraOnline);
        EXPECT_TRUE(test::logText().mid(logged).contains("unplugged"));
        EXPECT_TRUE(screen->chkPhoto->isChecked()) << "the digital-photo mode";
        EXPECT_TRUE(screen->picPhoto->isVisible());
        EXPECT_TRUE(screen->fraPicControl->isVisible());
        EXPECT_EQ(screen->lblValue->text(), QString::number(slot + 1));
        shoot();
        EXPECT_TRUE(QFile::exists(shotFile(set, slot))) << "the digital-photo mode shoots";
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join(u'|').toStdString();

        setVirtualCameraPlugged(true);
        ASSERT_TRUE(QTest::qWaitFor([] { return appState().CameraOnline; }, kWaitMs));
        EXPECT_FALSE(screen->lblCamera->isVisible());
        EXPECT_FALSE(screen->chkPhoto->isChecked()) << "back to the camera";
        EXPECT_FALSE(screen->picPhoto->isVisible());
        EXPECT_EQ(screen->picCap->findChildren<CaptureWindow *>().size(), 1);
        ASSERT_TRUE(QTest::qWaitFor([] { return appState().CapWnd->frameAge().has_value(); }, kWaitMs));
        EXPECT_EQ(screen->lblValue->text(), QString::number(slot + 2));
        shoot();
        EXPECT_TRUE(QFile::exists(shotFile(set, slot + 1)));
    }
    EXPECT_EQ(printVisits, 1);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join(u'|').toStdString();
}

// Unplugged while the screen is idle, the line says so and nothing else
// changes; the next set starts in the digital-photo mode as without a camera.
TEST_F(CameraHotPlug, CameraUnpluggedWhileIdle)
{
    open();
    ASSERT_TRUE(appState().CameraOnline);
    setVirtualCameraPlugged(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lineShows(true); }, kWaitMs));
    EXPECT_FALSE(screen->chkPhoto->isChecked());
    EXPECT_TRUE(screen->cmdBegin->isEnabled());
    screen->activate();
    EXPECT_TRUE(lineShows(true)) << "an activation keeps the reason";
    startShooting(1);
    EXPECT_TRUE(screen->chkPhoto->isChecked());
    shoot();
    EXPECT_TRUE(QFile::exists(shotFile(set, 0)));
}

} // namespace

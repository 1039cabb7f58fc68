#include "mainscreenfixture.h"

#include "compose/frmxqpai.h"
#include "controls/lqcommand.h"
#include "platform/settings.h"
#include "shell/appstate.h"
#include "shell/screens.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace xq;

namespace {

class MainScreen : public test::MainScreenFixture {
protected:
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        writeSetting(QStringLiteral("force"), QStringLiteral("1"));
        seams.numLock = true;
        openScreen();
    }

    void startShooting(int slotCount)
    {
        AppState &s = appState();
        s.CurTemplateId = 1;
        s.SlotCount = slotCount;
        screen->lblValue->setText(QStringLiteral("1"));
        screen->lblMax->setText(QString::number(slotCount));
        screen->cmdShot->setEnabled(true);
        screen->cmdSwitch->setEnabled(true);
        screen->cmdBegin->setEnabled(false);
        screen->cmdPrint->setEnabled(false);
        screen->activate();
    }
};

TEST_F(MainScreen, LoadSwitchesNumLockOffAndUnloadOn)
{
    EXPECT_FALSE(seams.numLock);
    screen->close();
    EXPECT_TRUE(seams.numLock);
}

TEST_F(MainScreen, IdleLayoutOffersNoShot)
{
    screen->activate();
    EXPECT_FALSE(screen->PicMovie->isHidden());
    EXPECT_TRUE(screen->picCap->isHidden());
    EXPECT_TRUE(screen->picMask->isHidden());
    EXPECT_FALSE(screen->cmdExit->isHidden());
    EXPECT_TRUE(screen->cmdCancel->isHidden());
    EXPECT_FALSE(screen->cmdShot->isEnabled());
    EXPECT_FALSE(screen->cmdSwitch->isEnabled());
    EXPECT_TRUE(screen->cmdMBDesign->isEnabled());
    EXPECT_EQ(screen->cmdMBDesign->foreColor(), QColor(0, 255, 0));
    EXPECT_EQ(screen->cmdMBManage->foreColor(), QColor(255, 128, 255));
    for (QLineEdit *t : screen->txtAD)
        EXPECT_TRUE(t->isHidden());
    EXPECT_TRUE(seams.sounds.isEmpty());

    QSignalSpy shots(screen.get(), &frmXqpai::shotRequested);
    QTest::keyClick(screen.get(), Qt::Key_Return);
    EXPECT_EQ(shots.count(), 0);
}

TEST_F(MainScreen, ShootingLayoutPlaysTheStartSoundAtEveryActivation)
{
    startShooting(4);
    EXPECT_TRUE(screen->PicMovie->isHidden());
    EXPECT_FALSE(screen->picCap->isHidden());
    EXPECT_FALSE(screen->picMask->isHidden());
    EXPECT_TRUE(screen->cmdExit->isHidden());
    EXPECT_FALSE(screen->cmdCancel->isHidden());
    EXPECT_FALSE(screen->cmdMBDesign->isEnabled());
    EXPECT_FALSE(screen->cmdMBManage->isEnabled());
    for (QLineEdit *t : screen->txtAD)
        EXPECT_FALSE(t->isHidden());
    screen->activate(); // back from the about box
    ASSERT_EQ(seams.sounds.size(), 2);
    EXPECT_TRUE(seams.sounds[0].endsWith(QStringLiteral("/sound/starttake.wav")));

    QSignalSpy shots(screen.get(), &frmXqpai::shotRequested);
    QTest::keyClick(screen.get(), Qt::Key_Return);
    EXPECT_EQ(shots.count(), 1);
}

// The buttons that shooting turns off and on again show their own caption
// colours whenever they are enabled, however often they were disabled.
TEST_F(MainScreen, ButtonsKeepTheirCaptionColoursThroughShootingAndIdle)
{
    struct Case {
        const char *name;
        LQCommand *button;
        QColor colour;
        bool enabledWhileShooting;
    };
    const Case cases[] = {
        {"cmdSwitch", screen->cmdSwitch, QColor(255, 192, 192), true},
        {"cmdShot", screen->cmdShot, QColor(0, 255, 255), true},
        {"cmdPrint", screen->cmdPrint, QColor(255, 128, 0), false},
    };
    for (int round = 0; round < 2; ++round) {
        for (const bool shooting : {true, false}) {
            if (shooting)
                screen->readyForShooting(2);
            else
                screen->showIdle();
            for (const Case &c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << (shooting ? " shooting" : " idle") << " round " << round);
                EXPECT_EQ(c.button->isEnabled(), shooting == c.enabledWhileShooting);
                EXPECT_EQ(c.button->foreColor(), c.colour);
            }
        }
    }
}

TEST_F(MainScreen, EscShowsTheIdlePictureButKeepsTheCounters)
{
    startShooting(2);
    appState().ReshootPending = true;
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(appState().CurTemplateId, 0);
    EXPECT_FALSE(appState().ReshootPending);
    EXPECT_FALSE(screen->PicMovie->isHidden());
    EXPECT_TRUE(screen->picCap->isHidden());
    EXPECT_TRUE(screen->cmdShot->isEnabled());
    EXPECT_EQ(screen->lblMax->text(), QStringLiteral("2"));
}

// Giving up removes the set folder only when no shot was taken; set folders
// are found by name order, not by the order the file system lists them.
TEST_F(MainScreen, GiveUpRemovesOnlyAnEmptyNewestSet)
{
    QDir photo(folder.file(QStringLiteral("photo")));
    ASSERT_TRUE(photo.mkpath(QStringLiteral("20261214093000")));
    ASSERT_TRUE(photo.mkpath(QStringLiteral("20261215101500")));
    ASSERT_TRUE(photo.mkpath(QStringLiteral("20261201080000")));
    startShooting(2);
    screen->cmdCancel->Click();
    EXPECT_EQ(appState().CurTemplateId, 0);
    EXPECT_FALSE(photo.exists(QStringLiteral("20261215101500")));
    EXPECT_TRUE(photo.exists(QStringLiteral("20261214093000")));
    EXPECT_TRUE(screen->cmdBegin->isEnabled());
    EXPECT_EQ(screen->cmdBegin->foreColor(), QColor(0, 0, 255));
    EXPECT_TRUE(screen->cmdPrint->isEnabled());
    EXPECT_FALSE(screen->cmdExit->isHidden());

    QFile shot(photo.filePath(QStringLiteral("20261214093000/1.bmp")));
    ASSERT_TRUE(shot.open(QIODevice::WriteOnly));
    shot.close();
    startShooting(2);
    screen->cmdCancel->Click();
    EXPECT_TRUE(photo.exists(QStringLiteral("20261214093000/1.bmp")));
}

TEST_F(MainScreen, CheckBoxesFollowTheSettings)
{
    struct Case {
        const char *stored;
        bool before;
        bool after;
    };
    for (const Case &c : {Case{"1", false, true}, Case{"0", true, false}, Case{"x", true, true}, Case{"", false, false}}) {
        writeSetting(QStringLiteral("delay"), QString::fromLatin1(c.stored));
        screen->chkDelay->setChecked(c.before);
        screen->activate();
        EXPECT_EQ(screen->chkDelay->isChecked(), c.after) << c.stored;
    }
    screen->chkDelay->setChecked(false);
    QTest::mouseClick(screen->chkDelay, Qt::LeftButton);
    EXPECT_EQ(readSetting(QStringLiteral("delay")), QStringLiteral("1"));
}

TEST_F(MainScreen, NoCameraLeavesAnUnconnectedCaptureWindow)
{
    ASSERT_NE(appState().CapWnd, nullptr);
    EXPECT_EQ(appState().CapWnd->size(), QSize(319, 239));
    EXPECT_FALSE(appState().CameraOnline);
}

// With a camera the live picture fills the whole preview area in shooting mode.
TEST_F(MainScreen, LivePictureFillsThePreviewWhileShooting)
{
    screen.reset();
    qputenv("XQPAI_CAMERA", "test:640x480:red");
    screen = std::make_unique<frmXqpai>();
    ASSERT_TRUE(appState().CameraOnline);
    EXPECT_EQ(appState().CapWnd->geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(QSize(appState().CapWidth, appState().CapHeight), QSize(640, 480));
    startShooting(1);
    screen->picMask->hide(); // no frame chosen: look at the camera itself
    screen->show();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QImage shot = screen->grab(QRect(28, 26, 640, 480)).toImage();
        return shot.pixelColor(10, 10) == QColor(255, 0, 0) && shot.pixelColor(630, 470) == QColor(255, 0, 0);
    }, 10000));
}

} // namespace

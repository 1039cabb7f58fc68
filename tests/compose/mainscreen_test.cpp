/*
 * Tests the main screen through the shared main-screen fixture: Num Lock on load and close, the
 * idle and shooting layouts, caption colours, the give-up path, the checkbox settings and the
 * capture window with and without a camera. SetUp writes the "force" setting, turns Num Lock on in
 * the scripted seams and opens the screen, so each test starts from a freshly loaded screen.
 * Results are read back from appState() and from the seams' recorded sounds, messages and prompts.
 */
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
        // Num Lock starts on so that the first test can see the screen's load turn it off.
        seams.numLock = true;
        openScreen();
    }

    // Puts the screen into shooting by setting its controls directly: the counter at 1, the
    // maximum at slotCount, shot and switch on, begin and print off. The final activate lays the
    // screen out for shooting and plays the start sound.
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
    // openScreen in SetUp has already loaded the screen, so Num Lock must be off by now; closing
    // it turns Num Lock back on.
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

    // Return asks for a shot only while shooting, so the idle screen must emit nothing.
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
    // startShooting has already activated once, so this second activation makes two recorded
    // sounds, the first being the start sound.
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
    // Two rounds, so a button that was disabled and enabled again still has to show its own
    // colour.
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

// Esc in the shooting is the give-up: the idle screen as at start, with the
// ways into a new set open again and nothing left to shoot.
TEST_F(MainScreen, EscLeavesTheIdleScreenUsable)
{
    startShooting(2);
    screen->readyForShooting(2);
    // Set beforehand so the test can see that giving up clears it.
    appState().ReshootPending = true;
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(appState().CurTemplateId, 0);
    EXPECT_FALSE(appState().ReshootPending);
    EXPECT_FALSE(screen->PicMovie->isHidden());
    EXPECT_TRUE(screen->picCap->isHidden());
    EXPECT_FALSE(screen->cmdShot->isEnabled());
    EXPECT_TRUE(screen->cmdBegin->isEnabled());
    EXPECT_TRUE(screen->cmdPrint->isEnabled());
    EXPECT_TRUE(screen->lblMax->isHidden());
    EXPECT_EQ(screen->lblMax->text(), QStringLiteral("00"));
    EXPECT_TRUE(seams.messages.isEmpty()) << "no shot yet: nothing to ask";
}

// Giving up removes the session's own set folder when it holds no shot;
// other sets, empty or not, are not the session's and stay. A set with a
// shot is asked about first and stays whatever the answer.
TEST_F(MainScreen, GiveUpRemovesTheSetFolderOnlyWithoutAShot)
{
    QDir photo(folder.file(QStringLiteral("photo")));
    ASSERT_TRUE(photo.mkpath(QStringLiteral("20261214093000")));
    ASSERT_TRUE(photo.mkpath(QStringLiteral("20261215101500")));
    const QString older = photo.filePath(QStringLiteral("20261214093000/"));
    // "current" is the session's set and "older" stands for some other set; both start empty.
    const QString current = photo.filePath(QStringLiteral("20261215101500/"));

    appState().PhotoSetPath = current;
    startShooting(2);
    screen->cmdCancel->Click();
    EXPECT_EQ(appState().CurTemplateId, 0);
    // The session's set held no shot, so give-up removes it, and the empty older set stays.
    EXPECT_FALSE(QDir(current).exists());
    EXPECT_TRUE(QDir(older).exists());
    EXPECT_TRUE(appState().PhotoSetPath.isEmpty());

    QFile shot(older + QStringLiteral("1.bmp"));
    ASSERT_TRUE(shot.open(QIODevice::WriteOnly));
    shot.close();
    appState().PhotoSetPath = older;
    startShooting(2);
    // No answer is queued, so the reply is not 是 and the screen keeps shooting with template 1.
    screen->cmdCancel->Click(); // the scripted answer is not 是
    EXPECT_EQ(appState().CurTemplateId, 1) << "否 keeps shooting";
    ASSERT_EQ(seams.prompts->buttonsAsked.size(), 1);
    EXPECT_EQ(seams.prompts->buttonsAsked[0], Prompts::Buttons::YesNo);
    // Queues 是 for the next question, so this time the cancel gives up.
    seams.prompts->messageAnswers.push_back(Prompts::AnswerYes);
    screen->cmdCancel->Click();
    EXPECT_EQ(appState().CurTemplateId, 0);
    // Even with 是 the set that holds a shot is kept.
    EXPECT_TRUE(QFile::exists(older + QStringLiteral("1.bmp")));
}

// Leaving the history after its last set was deleted: the set path then
// names the photo folder itself, which is no set and stays.
TEST_F(MainScreen, IdleKeepsThePhotoFolderItself)
{
    QDir photo(folder.file(QStringLiteral("photo")));
    ASSERT_TRUE(photo.mkpath(QStringLiteral(".")));
    // The trailing slash gives the photo folder in the same form as a set path.
    appState().PhotoSetPath = photo.path() + QLatin1Char('/');
    screen->showIdle();
    EXPECT_TRUE(photo.exists());
    EXPECT_TRUE(appState().PhotoSetPath.isEmpty());
}

TEST_F(MainScreen, CheckBoxesFollowTheSettings)
{
    struct Case {
        const char *stored;
        bool before;
        bool after;
    };
    // "1" checks the box and "0" clears it; any other stored value, here "x" or an empty one,
    // leaves the box as it was (true stays true, false stays false).
    for (const Case &c : {Case{"1", false, true}, Case{"0", true, false}, Case{"x", true, true}, Case{"", false, false}}) {
        writeSetting(QStringLiteral("delay"), QString::fromLatin1(c.stored));
        screen->chkDelay->setChecked(c.before);
        screen->activate();
        EXPECT_EQ(screen->chkDelay->isChecked(), c.after) << c.stored;
    }
    screen->chkDelay->setChecked(false);
    // A click that checks the box writes "1" back to the setting.
    QTest::mouseClick(screen->chkDelay, Qt::LeftButton);
    EXPECT_EQ(readSetting(QStringLiteral("delay")), QStringLiteral("1"));
}

TEST_F(MainScreen, NoCameraLeavesAnUnconnectedCaptureWindow)
{
    ASSERT_NE(appState().CapWnd, nullptr);
    // Without a camera the capture window exists but stays at 319 x 239 and is not connected.
    EXPECT_EQ(appState().CapWnd->size(), QSize(319, 239));
    EXPECT_FALSE(appState().CameraOnline);
}

// With a camera the live picture fills the whole preview area in shooting mode.
TEST_F(MainScreen, LivePictureFillsThePreviewWhileShooting)
{
    // The old screen is destroyed first, and the camera variable is set before the new one is
    // built, so the new screen finds the red test camera.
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
        // (28, 26) is where the grab expects the 640 x 480 preview to start on the screen; red at
        // two opposite corners shows that the live picture covers the whole area.
        const QImage shot = screen->grab(QRect(28, 26, 640, 480)).toImage();
        return shot.pixelColor(10, 10) == QColor(255, 0, 0) && shot.pixelColor(630, 470) == QColor(255, 0, 0);
    }, 10000));
}

} // namespace

/*
 * Drives the main screen's shooting through its buttons, Enter and Esc, and checks what lands in
 * the set folder, on the counter labels and in the screen registry. SetUp builds on
 * MainScreenFixture: it installs a clock that reads the fixture's `second`, registers print and
 * template-select screens that only count their visits, opens the screen and creates an empty set
 * folder. startShooting then puts the screen in the state the frame selection leaves. Shots are
 * read back by slot through shotFile; in every case here a counter of "n" writes slot n - 1.
 * Messages and played sounds are read from the scripted seams.
 */
#include "mainscreenfixture.h"

#include "capture/capture.h"
#include "compose/frmxqpai.h"
#include "compose/shooting.h"
#include "compose/shotcue.h"
#include "compose/digitalphoto.h"
#include "controls/lqcommand.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "print/photoset.h"
#include "shell/appstate.h"
#include "shell/screens.h"
#include "logtext.h"
#include "testsupport.h"
#include "videoclip.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace xq;

namespace {

// Clock whose second of the minute is whatever int it points at, so a test moves time by assigning
// to the fixture's `second`; that int must outlive the clock.
class ScriptedClock final : public Clock {
public:
    explicit ScriptedClock(const int *second) : second_(second) {}
    int secondOfMinute() override { return *second_; }

private:
    const int *second_;
};

class Shooting : public test::MainScreenFixture {
protected:
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        setClock(std::make_unique<ScriptedClock>(&second));
        // Both factories only count how often the main screen hands over and return an empty
        // widget, so tests assert on printVisits and templateVisits instead of on real screens.
        registerScreen(ScreenId::Print, [this] {
            ++printVisits;
            return new QWidget;
        });
        registerScreen(ScreenId::TemplateSelect, [this] {
            ++templateVisits;
            return new QWidget;
        });
        openScreen();
        setMainScreen(screen.get());
        set = programFolderSet();
    }
    void TearDown() override
    {
        // The screen is destroyed while the scripted clock is still installed, and only then is
        // the clock removed; it holds a pointer into this fixture and must not outlive it.
        screen.reset();
        setClock(nullptr);
    }
    QString programFolderSet()
    {
        // The set folder is made inside the temporary program folder at once, so a test can check
        // that it stays empty.
        const QString path = folder.file(QStringLiteral("photo/20240101120000/"));
        QDir().mkpath(path);
        return path;
    }
    // The main screen as the frame selection leaves it for `slotCount` slots.
    void startShooting(int slotCount, const QString &counter = QStringLiteral("1"))
    {
        AppState &s = appState();
        s.CurTemplateId = 1;
        s.SlotCount = slotCount;
        s.PhotoSetPath = set;
        // The counter label holds the slot about to be shot and lblMax holds the set's size, both
        // as text; the shot whose counter equals lblMax is the last one.
        screen->lblValue->setText(counter);
        screen->lblMax->setText(QString::number(slotCount));
        screen->lblValue->show();
        screen->cmdShot->setEnabled(true);
        screen->show();
        screen->activate();
    }
    void shoot() { screen->cmdShot->Click(); }
    QImage shotOf(int slot) const { return QImage(shotFile(set, slot)); }

    int second = 0;
    int printVisits = 0;
    int templateVisits = 0;
    QString set;
};

// startShooting is not called, so no template is set: the click shows the message, sends the
// customer to template selection once, and hides the main screen without writing a file.
TEST_F(Shooting, WithoutATemplateItAsksForOneAndSavesNothing)
{
    screen->show();
    screen->shooting->cmdShot_Click();
    EXPECT_EQ(seams.messages.value(0), QStringLiteral("请先选择拍照模板！"));
    EXPECT_EQ(templateVisits, 1);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_TRUE(QDir(set).isEmpty());
}

TEST_F(Shooting, EachShotIsTheNextNumberedFileAndTheLastHandsOver)
{
    // With two slots the first shot writes slot 0 and steps the counter from "1" to "2" without
    // leaving; the second, by Enter, writes slot 1, opens print once and hides both the screen and
    // its counter.
    startShooting(2);
    shoot();
    EXPECT_EQ(shotOf(0).size(), QSize(640, 480));
    EXPECT_EQ(screen->lblValue->text(), QStringLiteral("2"));
    EXPECT_EQ(printVisits, 0);
    EXPECT_TRUE(seams.sounds.contains(soundFile(QStringLiteral("camera.wav"))));

    // Enter shoots too, wherever the focus is on the screen.
    QTest::keyClick(screen->focusWidget() ? screen->focusWidget() : screen.get(), Qt::Key_Return);
    EXPECT_EQ(shotOf(1).size(), QSize(640, 480));
    EXPECT_EQ(printVisits, 1);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(screen->lblValue->isVisible());
}

TEST_F(Shooting, OneSlotSetGoesStraightToPrintAndCountersCompareAsText)
{
    startShooting(1);
    shoot();
    EXPECT_TRUE(QFile::exists(shotFile(set, 0)));
    EXPECT_EQ(printVisits, 1);

    // Counter and lblMax both read "10", so the shot is the last: it writes slot 9, one below the
    // counter, and hands over to print.
    startShooting(10, QStringLiteral("10"));
    shoot();
    EXPECT_TRUE(QFile::exists(shotFile(set, 9)));
    EXPECT_EQ(printVisits, 2);
}

TEST_F(Shooting, RetakeOfSlotTwoOfFourOverwritesItAndReturnsWithTheCounterKept)
{
    // A retake with the counter on "2": the magenta file in slot 1 is replaced, the screen returns
    // to print although two slots remain, and the counter is not stepped.
    startShooting(4, QStringLiteral("2"));
    QImage old(640, 480, QImage::Format_RGB32);
    old.fill(Qt::magenta);
    ASSERT_TRUE(old.save(shotFile(set, 1), "BMP"));
    appState().ReshootPending = true;
    shoot();
    EXPECT_NE(shotOf(1).pixelColor(320, 240), QColor(Qt::magenta));
    EXPECT_EQ(printVisits, 1);
    EXPECT_EQ(screen->lblValue->text(), QStringLiteral("2"));
}

TEST_F(Shooting, ShotThatCannotBeWrittenStaysOnTheSlot)
{
    startShooting(2);
    // PhotoSetPath names a folder that was never created, so the write fails: one message, the
    // counter stays "1" and print is not opened.
    appState().PhotoSetPath = folder.file(QStringLiteral("photo/gone/"));
    shoot();
    EXPECT_EQ(seams.messages.size(), 1);
    EXPECT_EQ(screen->lblValue->text(), QStringLiteral("1"));
    EXPECT_EQ(printVisits, 0);
    // No set folder at all: nothing lands in the current folder.
    QTemporaryDir current;
    // For the empty-path shot the working directory is an empty temporary folder, so any relative
    // write would show up there; the old directory is restored before the checks.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    appState().PhotoSetPath.clear();
    shoot();
    QDir::setCurrent(previous);
    EXPECT_EQ(seams.messages.size(), 2);
    EXPECT_TRUE(test::folderEntries(current.path()).isEmpty());
    // Back on the real folder, slot 0 is shot, so the two failures left the counter usable.
    appState().PhotoSetPath = set;
    shoot();
    EXPECT_TRUE(QFile::exists(shotFile(set, 0))) << "the same slot can be shot again";
}

// A file camera cut short in the middle of a set: the camera is reported
// lost and the next shot is refused with a message instead of saving its
// frozen picture; nothing is written and the counter stays on the slot. The
// digital-photo mode needs no camera and shoots on.
TEST_F(Shooting, CameraThatStoppedDeliveringRefusesTheShot)
{
    using namespace std::chrono_literals;
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.avi"));
    ASSERT_TRUE(test::writeVideoClip(clip, {640, 480}, 5, "green"));
    // The camera variable is switched to a file camera reading the clip before ConnectCamera,
    // which then reports the camera online.
    qputenv("XQPAI_CAMERA", (QStringLiteral("file:") + clip).toUtf8());
    ConnectCamera(screen->picCap, appState());
    ASSERT_TRUE(appState().CameraOnline);
    startShooting(3);
    shoot();
    ASSERT_TRUE(QFile::exists(shotFile(set, 0))) << "a live camera shoots";
    ASSERT_EQ(screen->lblValue->text(), QStringLiteral("2"));

    // Truncating the clip to zero bytes stops its frames. The test waits up to 15 s each for the
    // camera to be marked offline and for its last frame to be over a second old, the state in
    // which the shot must be refused.
    ASSERT_TRUE(QFile::resize(clip, 0));
    ASSERT_TRUE(QTest::qWaitFor([] { return !appState().CameraOnline; }, 15000));
    const CaptureWindow *camera = appState().CapWnd;
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera->frameAge() > 1s; }, 15000));
    // The log length is taken before the shot, so only lines written by this shot are searched,
    // and the sounds are cleared so that a shutter sound would be seen.
    const qsizetype logged = test::logText().size();
    seams.sounds.clear();
    shoot();
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages[0].startsWith(QStringLiteral("摄像头没有画面"))) << seams.messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(shotFile(set, 1)));
    EXPECT_EQ(screen->lblValue->text(), QStringLiteral("2"));
    EXPECT_TRUE(seams.sounds.isEmpty()) << "no shutter sound for a shot not taken";
    EXPECT_TRUE(test::logText().mid(logged).contains("shot refused"));

    // In the digital-photo mode the lost camera no longer matters: slot 1 is written and the
    // counter goes from "2" to "3".
    screen->ChangeGet(); // to the digital-photo mode
    shoot();
    EXPECT_TRUE(QFile::exists(shotFile(set, 1)));
    EXPECT_EQ(screen->lblValue->text(), QStringLiteral("3"));
}

struct TimerCase {
    // start is the second at which the shot is pressed; stillWaiting is three seconds later and
    // ends is four, both counted around the minute.
    int start, stillWaiting, ends;
};

class SelfTimer : public Shooting, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(SelfTimer, EndsWhenMoreThanThreeSecondsPassedAndBlocksTheShotMeanwhile)
{
    // For {58, 1, 2}, going from 58 to 1 is 60 - 58 + 1 = 3 seconds, not more than three, so the
    // timer still runs and Enter is ignored; at 2 it is 4 seconds and the shot is written. {10,
    // 13, 14} is the same case without the wrap.
    const TimerCase c = GetParam();
    startShooting(2);
    screen->chkDelay->setChecked(true);
    second = c.start;
    shoot();
    EXPECT_TRUE(seams.sounds.contains(soundFile(QStringLiteral("ready.wav"))));
    // The shot button stays disabled for the whole wait and is enabled again after the shot.
    EXPECT_FALSE(screen->cmdShot->isEnabled());
    second = c.stillWaiting;
    QTest::qWait(200); // a few clock readings
    QTest::keyClick(screen->focusWidget() ? screen->focusWidget() : screen.get(), Qt::Key_Return);
    EXPECT_FALSE(QFile::exists(shotFile(set, 0)));
    EXPECT_TRUE(screen->shooting->selfTimerRunning());

    second = c.ends;
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(shotFile(set, 0)); }));
    EXPECT_TRUE(screen->cmdShot->isEnabled());
    // Slot 1 must stay absent, because an Enter taken during the wait would have been a second
    // shot.
    EXPECT_FALSE(QFile::exists(shotFile(set, 1))) << "Enter during the wait took no shot";
}

INSTANTIATE_TEST_SUITE_P(Seconds, SelfTimer, ::testing::Values(TimerCase{10, 13, 14}, TimerCase{58, 1, 2}));

// Leaving the shooting while the self-timer counts (Esc or the give-up
// button) takes no shot: no file, no step of the counter, no print screen.
// Giving up a retake ends the retake too.
struct LeaveCase {
    // Used by the naming lambda of the instantiation as the test's parameter name.
    const char *name;
    bool giveUp; // the give-up button, else Esc
    bool retake;
};

class LeavingTheCountdown : public Shooting, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheCountdown, TakesNoShot)
{
    const LeaveCase c = GetParam();
    startShooting(2);
    appState().ReshootPending = c.retake;
    screen->chkDelay->setChecked(true);
    second = 10;
    shoot();
    ASSERT_TRUE(screen->shooting->selfTimerRunning());
    if (c.giveUp)
        screen->cmdCancel->Click();
    else
        QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_FALSE(screen->shooting->selfTimerRunning());
    EXPECT_FALSE(appState().ReshootPending);
    EXPECT_TRUE(screen->shooting->cue().isHidden()) << "no digit left over the idle picture";
    // Time jumps well past the wait and the clock is read several times, so a timer that was still
    // armed would fire and write slot 0.
    second = 20;
    QTest::qWait(300); // several clock readings
    EXPECT_FALSE(QFile::exists(shotFile(set, 0)));
    EXPECT_EQ(screen->lblValue->text(), QStringLiteral("00")) << "the idle screen's counter";
    EXPECT_EQ(printVisits, 0);
}

// The lambda gives each instance its `name` as its gtest name, which must be letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheCountdown,
                         ::testing::Values(LeaveCase{"Esc", false, false}, LeaveCase{"EscInARetake", false, true},
                                           LeaveCase{"GiveUp", true, false}, LeaveCase{"GiveUpARetake", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Shooting, ShotIsThePreviewStackAndNoOtherWindow)
{
    startShooting(2);
    // A window of another program lying over the preview area.
    QWidget cover;
    cover.setWindowFlag(Qt::FramelessWindowHint);
    cover.setAutoFillBackground(true);
    QPalette red = cover.palette();
    red.setColor(QPalette::Window, Qt::red);
    cover.setPalette(red);
    // A red frameless window lies over the preview's on-screen place at (28, 26). The shot must
    // still equal GrabPreview and Picture2 and carry no red at the sampled points, so it is not
    // read from the screen.
    cover.setGeometry(QRect(screen->mapToGlobal(QPoint(28, 26)), QSize(640, 480)));
    cover.show();
    cover.raise();

    shoot();
    const QImage saved = shotOf(0).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(saved, screen->shooting->GrabPreview());
    EXPECT_EQ(saved, screen->shooting->Picture2());
    for (const QPoint p : {QPoint(0, 0), QPoint(320, 240), QPoint(639, 479)})
        EXPECT_NE(saved.pixelColor(p), QColor(Qt::red));
    // The credit lines lie in front of the picture: red text from (40, 40) on.
    int redText = 0;
    // This counts strongly red pixels in the area of the credit lines; more than 20 of them show
    // that the lines were drawn into the shot, in front of the picture.
    for (int y = 40; y < 131; ++y)
        for (int x = 40; x < 273; ++x)
            redText += saved.pixelColor(x, y).red() > 150 && saved.pixelColor(x, y).green() < 100;
    EXPECT_GT(redText, 20);
}

// The customer sees 3, 2, 1 over the live picture and a flash when the
// shot is taken; the shot itself is the preview without any of them.
TEST_F(Shooting, CountdownAndFlashAreSeenButNeverShot)
{
    startShooting(2);
    screen->chkDelay->setChecked(true);
    const ShotCue &cue = screen->shooting->cue();
    const QRect preview(28, 26, 640, 480);
    // Seconds 10, 12, 13 and 14 give the digits 3, 2 and 1 and then the shot, as the self-timer
    // counts the seconds elapsed since the press.
    second = 10;
    shoot();
    EXPECT_TRUE(cue.isVisible());
    EXPECT_EQ(cue.digit(), 3);
    second = 12;
    EXPECT_TRUE(QTest::qWaitFor([&] { return cue.digit() == 2; }));
    second = 13;
    EXPECT_TRUE(QTest::qWaitFor([&] { return cue.digit() == 1; }));
    EXPECT_EQ(seams.sounds.count(soundFile(QStringLiteral("ready.wav"))), 1) << "the sound is the self-timer's own";

    // The preview's place on the screen is grabbed with the digit on top and compared with
    // GrabPreview, which leaves the digit out. Pixels that differ and are white belong to the
    // digit.
    const QImage onScreen = screen->grab(preview).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage grabbed = screen->shooting->GrabPreview();
    EXPECT_NE(onScreen, grabbed) << "the digit is on the screen";
    EXPECT_TRUE(cue.isVisible()) << "grabbing leaves the digit on show";
    // A large digit: white with a black edge, a good part of the preview.
    int white = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            white += onScreen.pixel(x, y) != grabbed.pixel(x, y) && onScreen.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_GT(white, 2000);

    // At 14 the shot is written and the cue turns from a digit to the flash (digit 0); neither
    // shows in the file or in a new preview grab.
    second = 14;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(shotFile(set, 0)); }));
    EXPECT_TRUE(cue.flashing());
    EXPECT_EQ(cue.digit(), 0);
    EXPECT_EQ(shotOf(0).convertToFormat(QImage::Format_RGB32), grabbed) << "the shot is the preview without the digit";
    EXPECT_EQ(screen->shooting->GrabPreview(), grabbed) << "nor with the flash";
    EXPECT_TRUE(QTest::qWaitFor([&] { return cue.isHidden(); })) << "the flash is short";

    // Without the self-timer: the flash alone.
    screen->chkDelay->setChecked(false);
    // Without the self-timer the shot is immediate, so the flash comes at once with no digit
    // before it.
    shoot();
    EXPECT_TRUE(cue.flashing());
    EXPECT_EQ(cue.digit(), 0);
}

// A frame of one colour with a black (see-through) window in its middle.
void writeFrame(const QString &frameFile, const QString &maskFile)
{
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(Qt::magenta);
    ASSERT_TRUE(frame.save(frameFile, "BMP"));
    // The mask is white where the frame covers and black in a 320 x 240 window from (160, 120) to
    // (479, 359). The preview's centre (320, 240) therefore sees through, and (20, 20) lies on the
    // frame.
    QImage mask(640, 480, QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (int y = 120; y < 360; ++y)
        for (int x = 160; x < 480; ++x)
            mask.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(mask.save(maskFile, "BMP"));
}

// Without a camera, a retake from the print screen shows the set's digital
// photo under the frame with the slot on the counter, and keeps what it shows.
TEST_F(Shooting, DigitalPhotoRetakeShowsAndKeepsThePhoto)
{
    const QString frameFile = folder.file(QStringLiteral("frame.bmp"));
    const QString maskFile = folder.file(QStringLiteral("mask.bmp"));
    writeFrame(frameFile, maskFile);
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString photoFile = folder.file(QStringLiteral("pose.bmp"));
    ASSERT_TRUE(picture.save(photoFile, "BMP"));
    AppState &state = appState();
    // No camera is online, so the digital-photo mode is the only way this screen shoots.
    ASSERT_FALSE(state.CameraOnline);
    state.SlotFrameFiles = {frameFile, frameFile};
    state.SlotMaskFiles = {maskFile, maskFile};
    startShooting(2);
    screen->ReFreshMask();
    screen->ChangeGet(); // as the frame selection does without a camera
    // The scripted prompt answers the file request that imgAnNiu_Click(0) makes with pose.bmp.
    seams.prompts->fileAnswers.push_back(photoFile);
    screen->photo->imgAnNiu_Click(0);
    // The two shots fill both slots with the dark cyan photo seen through the frame's window, and
    // hand over to print once.
    shoot();
    shoot();
    ASSERT_EQ(printVisits, 1);
    ASSERT_EQ(shotOf(0).pixelColor(320, 240), QColor(Qt::darkCyan));

    // What the print screen's retake of slot 1 does.
    state.ReshootPending = true;
    // setNextSlot takes the counter's value: 1 shows "1", and the Enter below rewrites slot 0.
    screen->setNextSlot(1);
    screen->show();
    screen->activate();
    EXPECT_TRUE(screen->lblValue->isVisible());
    EXPECT_TRUE(screen->lblMax->isVisible());
    EXPECT_EQ(screen->lblValue->text(), QStringLiteral("1"));
    EXPECT_TRUE(screen->chkPhoto->isChecked());
    const QImage shown = screen->shooting->GrabPreview();
    EXPECT_EQ(shown.pixelColor(320, 240), QColor(Qt::darkCyan)) << "the photo in the frame's window";
    EXPECT_EQ(shown.pixelColor(20, 20), QColor(Qt::magenta)) << "the frame around it";

    // Slot 0 is first overwritten with yellow, so the check after Enter shows that the retake
    // wrote what the preview showed.
    QImage old(640, 480, QImage::Format_RGB32);
    old.fill(Qt::yellow);
    ASSERT_TRUE(old.save(shotFile(set, 0), "BMP"));
    QTest::keyClick(screen->focusWidget() ? screen->focusWidget() : screen.get(), Qt::Key_Return);
    EXPECT_EQ(printVisits, 2);
    EXPECT_EQ(shotOf(0).convertToFormat(QImage::Format_RGB32), shown) << "the retake keeps what was shown";
}

} // namespace

#include "compose/digitalphoto.h"
#include "compose/frmxqpai.h"
#include "platform/kiosk.h"
#include "shell/appstate.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <tuple>
#include <gtest/gtest.h>

using namespace xq;

namespace {

class PhotoMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XQPAI_CAMERA", "none");
        resetAppState();
        screen = std::make_unique<frmXqpai>();
        photo = screen->photo;
    }

    void useNaturalSize(int w, int h)
    {
        photo->PhotoNaturalWidth = w;
        photo->PhotoNaturalHeight = h;
    }

    QString writePhoto(const QString &name, QSize size)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = folder.file(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    test::TempProgramFolder folder;
    test::ScriptedSeams seams;
    std::unique_ptr<frmXqpai> screen;
    DigitalPhoto *photo = nullptr;
};

TEST_F(PhotoMode, FitFillsOneDirectionAndCentres)
{
    const struct {
        QSize natural;
        QRectF fitted;
    } cases[] = {
        {{1600, 1200}, {0, 0, 640, 480}},
        {{600, 900}, {160, 0, 320, 480}},
        {{1000, 250}, {0, 160, 640, 160}},
    };
    for (const auto &c : cases) {
        useNaturalSize(c.natural.width(), c.natural.height());
        photo->FitPhoto();
        EXPECT_EQ(photo->imgPhoto.geometry, c.fitted) << c.natural.width() << 'x' << c.natural.height();
    }
}

// Zooms keep the photo's ratio and undo a step past 2048 or below 100 wide;
// a step of 0 changes nothing, and an emptied step box reads "0".
TEST_F(PhotoMode, ZoomLimitsAndStep)
{
    useNaturalSize(400, 300);
    photo->txtStep->setText(QStringLiteral("99"));
    photo->imgPhoto.geometry = QRectF(0, 0, 2000, 1500);
    photo->ZoomPhotoIn();
    EXPECT_EQ(photo->imgPhoto.geometry.size(), QSizeF(2000, 1500));
    photo->imgPhoto.geometry = QRectF(0, 0, 150, 112.5);
    photo->ZoomPhotoOut();
    EXPECT_EQ(photo->imgPhoto.geometry.size(), QSizeF(150, 112.5));
    photo->ZoomPhotoIn();
    EXPECT_EQ(photo->imgPhoto.geometry.size(), QSizeF(249, 186.75));

    photo->txtStep->clear();
    EXPECT_EQ(photo->txtStep->text(), QStringLiteral("0"));
    const QRectF before = photo->imgPhoto.geometry;
    for (int index = 1; index < 8; ++index)
        if (index != 3) // fit moves the photo whatever the step
            photo->imgAnNiu_Click(index);
    EXPECT_EQ(photo->imgPhoto.geometry, before);

    photo->txtStep->setFocus();
    QTest::keyClicks(photo->txtStep, QStringLiteral("a7-"));
    QTest::keyClick(photo->txtStep, Qt::Key_Backspace);
    EXPECT_EQ(photo->txtStep->text(), QStringLiteral("07"));
}

// The first switch shows the panel and fits the idle picture without
// drawing it; the keypad works the panel's buttons.
TEST_F(PhotoMode, ChangeGetAndKeypad)
{
    screen->ChangeGet();
    EXPECT_TRUE(screen->chkPhoto->isChecked());
    EXPECT_FALSE(screen->fraPicControl->isHidden());
    EXPECT_FALSE(screen->picPhoto->isHidden());
    EXPECT_EQ(photo->picPhotoShow->geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(photo->PhotoNaturalWidth, 320);

    QTest::keyClick(screen.get(), Qt::Key_8, Qt::KeypadModifier); // up by the step, 5
    EXPECT_EQ(photo->picPhotoShow->geometry(), QRect(0, -5, 640, 480));
    QTest::keyClick(screen.get(), Qt::Key_1, Qt::KeypadModifier); // zoom in
    EXPECT_EQ(photo->imgPhoto.geometry.width(), 645);
    QTest::keyClick(screen.get(), Qt::Key_5, Qt::KeypadModifier); // fit and centre
    EXPECT_EQ(photo->picPhotoShow->geometry(), QRect(0, 0, 640, 480));
}

// Keypad keys 1 to 8 do what the panel button at their place does, with
// Num Lock on (digits) and off (navigation keys) alike.
TEST_F(PhotoMode, KeypadDigitsWorkWithNumLockOnOrOff)
{
    screen->ChangeGet();
    struct Case {
        int button;
        Qt::Key numLockOn, numLockOff;
    };
    const Case cases[] = {
        {0, Qt::Key_7, Qt::Key_Home},     {1, Qt::Key_8, Qt::Key_Up},    {2, Qt::Key_4, Qt::Key_Left},
        {3, Qt::Key_5, Qt::Key_Clear},    {4, Qt::Key_6, Qt::Key_Right}, {5, Qt::Key_1, Qt::Key_End},
        {6, Qt::Key_2, Qt::Key_Down},     {7, Qt::Key_3, Qt::Key_PageDown},
    };
    // From a fitted photo moved off centre (so fitting shows too): where the
    // photo ends up and how many file dialogs were asked.
    auto outcome = [&](const std::function<void()> &act) {
        photo->imgAnNiu_Click(3);
        photo->imgAnNiu_Click(4);
        const size_t dialogs = seams.prompts->fileQuestions.size();
        act();
        return std::tuple(photo->picPhotoShow->geometry(), photo->imgPhoto.geometry,
                          seams.prompts->fileQuestions.size() - dialogs);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        const auto expected = outcome([&] { photo->imgAnNiu_Click(c.button); });
        for (const Qt::Key key : {c.numLockOn, c.numLockOff})
            EXPECT_EQ(outcome([&] { QTest::keyClick(screen.get(), key, Qt::KeypadModifier); }), expected);
    }
}

// While the panel is hidden (the idle main screen) no keypad key opens a
// dialog or moves anything.
TEST_F(PhotoMode, KeypadDigitsDoNothingWhileThePanelIsHidden)
{
    ASSERT_TRUE(screen->fraPicControl->isHidden());
    const Qt::Key keys[] = {Qt::Key_1,   Qt::Key_2,    Qt::Key_3,  Qt::Key_4,        Qt::Key_5,
                            Qt::Key_6,   Qt::Key_7,    Qt::Key_8,  Qt::Key_9,        Qt::Key_0,
                            Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Clear,
                            Qt::Key_Right, Qt::Key_Home, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Insert};
    const QRect box = photo->picPhotoShow->geometry();
    const QRectF placed = photo->imgPhoto.geometry;
    for (const Qt::Key key : keys) {
        SCOPED_TRACE(key);
        QTest::keyClick(screen.get(), key, Qt::KeypadModifier);
        EXPECT_TRUE(seams.prompts->fileQuestions.empty());
        EXPECT_EQ(photo->picPhotoShow->geometry(), box);
        EXPECT_EQ(photo->imgPhoto.geometry, placed);
        EXPECT_FALSE(screen->chkPhoto->isChecked());
    }
}

// Leaving the mode without a camera while a set is being shot: the camera
// message, and the mode stays.
TEST_F(PhotoMode, NoCameraKeepsThePhotoModeWhileShooting)
{
    screen->ChangeGet();
    screen->lblMax->show();
    screen->ChangeGet();
    EXPECT_EQ(seams.messages, QStringList{QStringLiteral("启用摄像头遇到问题,无法切换到摄像头拍照方式!")});
    EXPECT_TRUE(screen->chkPhoto->isChecked());
    EXPECT_FALSE(screen->fraPicControl->isHidden());

    screen->lblMax->hide();
    screen->ChangeGet();
    EXPECT_EQ(seams.messages.size(), 1);
    EXPECT_FALSE(screen->chkPhoto->isChecked());
}

// Opening a photo fits it and remembers its folder; a photo that cannot be
// read keeps the earlier picture and place; a cancelled dialog changes nothing.
TEST_F(PhotoMode, OpenFitsAReadablePhotoOnly)
{
    screen->ChangeGet();
    const QString tall = writePhoto(QStringLiteral("tall.jpg"), {600, 900});
    const QString broken = folder.file(QStringLiteral("broken.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no photo in here");
    file.close();

    seams.prompts->fileAnswers = {tall, broken};
    QTest::keyClick(screen.get(), Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(photo->PhotoFile, tall);
    EXPECT_EQ(appState().LastPictureDir, folder.path() + QLatin1Char('/'));
    EXPECT_EQ(photo->picPhotoShow->geometry(), QRect(160, 0, 320, 480));

    photo->imgAnNiu_Click(4); // right by 5
    photo->imgAnNiu_Click(0);
    EXPECT_EQ(photo->PhotoFile, broken);
    EXPECT_EQ(photo->imgPhoto.picture.size(), QSize(600, 900));
    EXPECT_EQ(photo->picPhotoShow->geometry(), QRect(165, 0, 320, 480));

    photo->imgAnNiu_Click(0); // cancelled
    EXPECT_EQ(photo->PhotoFile, broken);
    EXPECT_EQ(photo->picPhotoShow->geometry(), QRect(165, 0, 320, 480));
}

// A kiosk's guest reaches no file dialog: the mode has no open button, and
// neither keypad 7 nor the button's own click asks for a file.
TEST_F(PhotoMode, KioskHasNoOpenAndAsksForNoFile)
{
    setKioskOption(true);
    const auto off = qScopeGuard([] { setKioskOption(false); });
    seams.prompts->fileAnswers = {writePhoto(QStringLiteral("guest.jpg"), {600, 900})};
    screen->ChangeGet();
    EXPECT_TRUE(photo->imgAnNiu[0]->isHidden());
    EXPECT_FALSE(photo->imgAnNiu[1]->isHidden());
    QTest::keyClick(screen.get(), Qt::Key_7, Qt::KeypadModifier);
    photo->imgAnNiu_Click(0);
    EXPECT_TRUE(seams.prompts->fileQuestions.empty());
    EXPECT_TRUE(photo->PhotoFile.isEmpty());
    EXPECT_EQ(photo->picPhotoShow->geometry(), QRect(0, 0, 640, 480));
}

// The right button's band resizes the box with the photo's ratio, never
// below 160 pixels wide; the left button drags it.
TEST_F(PhotoMode, MouseResizesAndDrags)
{
    screen->ChangeGet();
    QWidget *box = photo->picPhotoShow;
    QTest::mousePress(box, Qt::RightButton, {}, QPoint(600, 100));
    QMouseEvent narrow(QEvent::MouseMove, QPointF(20, 100), box->mapToGlobal(QPointF(20, 100)), Qt::NoButton,
                       Qt::RightButton, {});
    QApplication::sendEvent(box, &narrow);
    EXPECT_EQ(box->size(), QSize(160, 120));
    QTest::mouseRelease(box, Qt::RightButton, {}, QPoint(20, 100));

    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent drag(QEvent::MouseMove, QPointF(40, 30), box->mapToGlobal(QPointF(40, 30)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(box, &drag);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(box->pos(), QPoint(30, 20));
    EXPECT_EQ(photo->imgPhoto.geometry.topLeft(), QPointF(30, 20));
}

} // namespace

#include "studioscreensfixture.h"

#include "apps/xingqu/studioscreens.h"
#include "cipher/creditlines.h"
#include "compose/frmxqpai.h"
#include "controls/lqcommand.h"
#include "frames/framelibrary.h"
#include "frames/frmxksel.h"
#include "frames/photosetfolder.h"
#include "platform/printer.h"
#include "platform/prompts.h"
#include "print/frmprint2.h"
#include "print/photoset.h"
#include "shell/appstate.h"
#include "shell/screens.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace xq;
using namespace xq::test;

namespace {

// xingqu's screens, each cancelled.
class Cancel : public StudioScreens {
public:
    // Both shots of the set on disk, as the print screen finds them after shooting.
    void shootBoth() { writeShots(2); }

    static void press(Qt::Key key)
    {
        QTest::keyClick(QApplication::activeWindow()->windowHandle(), key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

struct CancelCase {
    const char *name;
    // Leaves the screen to cancel in front and returns it.
    QWidget *(*start)(Cancel &);
    // The screen's cancel.
    void (*cancel)(Cancel &, QWidget *front);
    bool setKept; // the folder the set path names stays (it holds shots, or it is the photo folder)
};

void PrintTo(const CancelCase &c, std::ostream *os) { *os << c.name; }

void clickCancel(Cancel &, QWidget *front)
{
    auto *button = front->findChild<LQCommand *>(QStringLiteral("cmdCancel"));
    ASSERT_NE(button, nullptr);
    emit button->Click();
}

const CancelCase kCases[] = {
    {"TemplateSelection", [](Cancel &c) { return c.open(ScreenId::TemplateSelect); }, clickCancel, false},
    {"FrameSelection",
     [](Cancel &c) {
         appState().CurTemplateId = 5;
         appState().SlotCount = 2;
         return c.open(ScreenId::FrameSelect);
     },
     clickCancel, false},
    {"ShootingGiveUp",
     [](Cancel &c) {
         c.startShooting();
         return static_cast<QWidget *>(c.main.get());
     },
     [](Cancel &c, QWidget *) { emit c.main->cmdCancel->Click(); }, false},
    {"ShootingEsc",
     [](Cancel &c) {
         c.startShooting();
         return static_cast<QWidget *>(c.main.get());
     },
     [](Cancel &, QWidget *) { Cancel::press(Qt::Key_Escape); }, false},
    // Alt+F4 or a window manager's close button: 放弃游戏, not 退出程序.
    {"ShootingWindowSystemClose",
     [](Cancel &c) {
         c.startShooting();
         return static_cast<QWidget *>(c.main.get());
     },
     [](Cancel &c, QWidget *) {
         QCloseEvent close;
         QSpontaneKeyEvent::setSpontaneous(&close);
         QCoreApplication::sendEvent(c.main->windowHandle(), &close);
         // The close is refused first; its cancel follows.
         static_cast<void>(QTest::qWaitFor([] { return appState().CurTemplateId == 0; }));
     },
     false},
    {"DigitalPhotoEsc",
     [](Cancel &c) {
         c.startShooting();
         c.main->ChangeGet();
         return static_cast<QWidget *>(c.main.get());
     },
     [](Cancel &, QWidget *) { Cancel::press(Qt::Key_Escape); }, false},
    {"PrintAfterShooting",
     [](Cancel &c) {
         c.startShooting();
         c.shootBoth();
         return c.open(ScreenId::Print);
     },
     clickCancel, true},
    {"PrintBrowsing",
     [](Cancel &c) {
         emit c.main->cmdPrint->Click();
         EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() &&
                                                 QApplication::activeWindow()->objectName() == "frmPrint2"; }));
         return QApplication::activeWindow();
     },
     // The history holds no set: the set path names the photo folder itself,
     // which stays.
     clickCancel, true},
};

class EveryCancel : public Cancel, public ::testing::WithParamInterface<CancelCase> {};

// Whichever screen the customer leaves, the main screen is the idle screen
// as at start and works: Enter on it opens the template selection.
TEST_P(EveryCancel, LeavesAWorkingIdleScreen)
{
    const CancelCase &c = GetParam();
    QPointer<QWidget> front = c.start(*this);
    ASSERT_TRUE(front);
    const QString set = appState().PhotoSetPath;
    c.cancel(*this, front);

    ASSERT_TRUE(QTest::qWaitFor([&] { return main->isVisible() && QApplication::activeWindow() == main.get(); }));
    EXPECT_EQ(appState().CurTemplateId, 0);
    EXPECT_FALSE(appState().ReshootPending);
    EXPECT_TRUE(main->cmdBegin->isEnabled());
    EXPECT_TRUE(main->cmdPrint->isEnabled());
    EXPECT_EQ(main->cmdBegin->foreColor(), QColor(0, 0, 255));
    EXPECT_FALSE(main->cmdShot->isEnabled());
    EXPECT_FALSE(main->cmdSwitch->isEnabled());
    EXPECT_FALSE(main->cmdExit->isHidden());
    EXPECT_TRUE(main->cmdCancel->isHidden());
    EXPECT_FALSE(main->PicMovie->isHidden());
    EXPECT_TRUE(main->picCap->isHidden());
    EXPECT_TRUE(main->picPhoto->isHidden());
    EXPECT_TRUE(main->fraPicControl->isHidden());
    EXPECT_FALSE(main->chkPhoto->isChecked());
    EXPECT_TRUE(main->lblValue->isHidden());
    EXPECT_TRUE(main->lblMax->isHidden());
    EXPECT_EQ(main->lblValue->text(), QStringLiteral("00"));
    const QStringList credits = creditLines();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(main->txtAD[i]->isHidden());
        EXPECT_EQ(main->txtAD[i]->text(), credits.value(i));
    }
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join(QLatin1Char('|')).toStdString();
    if (!set.isEmpty()) {
        EXPECT_EQ(QDir(set).exists(), c.setKept) << set.toStdString();
    }

    press(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([] {
        return QApplication::activeWindow() && QApplication::activeWindow()->objectName() == "frmMBSel";
    })) << "开始制作 did not open the template selection";
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryCancel, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Giving up once a shot exists asks first, 否 the default: 否 goes on
// shooting with nothing lost, 是 ends the game and keeps the shot's set.
TEST_F(Cancel, GivingUpAfterAShotAsksFirst)
{
    startShooting();
    const QString set = appState().PhotoSetPath;
    QImage shot(640, 480, QImage::Format_RGB32);
    shot.fill(Qt::red);
    ASSERT_TRUE(shot.save(shotFile(set, 0), "BMP"));
    main->setNextSlot(2);

    for (const int answer : {int(Prompts::AnswerNo), int(Prompts::AnswerYes)}) {
        seams.messages.clear();
        seams.prompts->messageAnswers.push_back(answer);
        press(Qt::Key_Escape);
        ASSERT_EQ(seams.messages.size(), 1);
        EXPECT_TRUE(seams.messages[0].startsWith(QStringLiteral("确定要放弃这次拍照吗？")));
        EXPECT_EQ(seams.prompts->buttonsAsked.value(0), Prompts::Buttons::YesNo);
        seams.prompts->buttonsAsked.clear();
        const bool left = answer == Prompts::AnswerYes;
        EXPECT_EQ(appState().CurTemplateId, left ? 0 : 5);
        EXPECT_EQ(main->cmdShot->isEnabled(), !left);
        EXPECT_EQ(main->cmdBegin->isEnabled(), left);
        EXPECT_EQ(main->lblValue->text(), left ? QStringLiteral("00") : QStringLiteral("2"));
        EXPECT_TRUE(QFile::exists(shotFile(set, 0)));
    }
}

QWidget *front()
{
    return QApplication::activeWindow();
}

// Given up after the first shot of two, the set is where the question says:
// 打印/ 浏览 opens it with its shot and its empty slot, and 重拍照片 on that
// slot shoots it under its frame and comes back with the set whole.
TEST_F(Cancel, GivenUpHalfWayOpensInTheHistoryWhereARetakeFillsTheGap)
{
    const QString frame = folder.file(QStringLiteral("bkg/flowers/f01.bmp"));
    QImage picture;
    ASSERT_TRUE(loadFrameFile(picture, frame));
    ASSERT_TRUE(MakeFrameMask(picture, maskPath(frame))); // made ahead: no wait for it here
    appState().CurTemplateId = 5;
    appState().SlotCount = 2;
    auto *frames = static_cast<frmXKSel *>(open(ScreenId::FrameSelect));
    frames->imgYLXK_Click(0);
    frames->imgYLXK_Click(0);
    frames->cmdOK_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return front() == main.get(); }));
    const QString set = appState().PhotoSetPath;
    emit main->cmdShot->Click();
    ASSERT_TRUE(QFile::exists(shotFile(set, 0)));
    ASSERT_EQ(main->lblValue->text(), QStringLiteral("2"));

    seams.prompts->messageAnswers.push_back(Prompts::AnswerYes);
    emit main->cmdCancel->Click();
    ASSERT_EQ(appState().CurTemplateId, 0);
    EXPECT_TRUE(seams.messages.value(0).contains(QStringLiteral("打印/浏览")));
    emit main->cmdPrint->Click();
    ASSERT_TRUE(QTest::qWaitFor([] { return front() && front()->objectName() == "frmPrint2"; }));
    auto *history = static_cast<frmPrint2 *>(front());
    EXPECT_EQ(history->cobHisPath->currentText(), QDir(set).dirName());
    ASSERT_FALSE(history->SetMissing);
    EXPECT_FALSE(history->imgXK[0]->pixmap().isNull());
    ASSERT_TRUE(history->imgXK[1]->isVisible());
    EXPECT_TRUE(history->imgXK[1]->pixmap().isNull());
    EXPECT_TRUE(history->cmdPrint->isEnabled());

    QTest::mouseClick(history->imgXK[1], Qt::LeftButton);
    emit history->cmdReshot->Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return front() == main.get(); }));
    EXPECT_EQ(main->lblValue->text(), QStringLiteral("2"));
    EXPECT_EQ(main->lblMax->text(), QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), main->cmdShot) << "Enter shoots";
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return front() && front()->objectName() == "frmPrint2"; }));
    auto *whole = static_cast<frmPrint2 *>(front());
    EXPECT_TRUE(QFile::exists(shotFile(set, 1)));
    EXPECT_FALSE(whole->imgXK[0]->pixmap().isNull());
    EXPECT_FALSE(whole->imgXK[1]->pixmap().isNull());
    PsInfo info;
    ASSERT_TRUE(ReadPsInfo(set, info));
    EXPECT_EQ(info.templateId, 5);
    EXPECT_EQ(info.frameFiles, QStringList(2, frame));
}

// The real question box: 否 is the default button, so Enter answers 否, and
// so does Esc; only 是 itself answers 是.
TEST_F(Cancel, RealQuestionBoxDefaultsToNo)
{
    setPrompts(nullptr);
    const struct {
        const char *how;
        void (*answer)(QMessageBox *);
        bool yes;
    } cases[] = {
        {"Enter", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); }, false},
        {"Esc", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
        {"是", [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        bool defaultIsNo = false;
        QTimer::singleShot(0, main.get(), [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
            c.answer(box);
        });
        EXPECT_EQ(askBeforeLosing(main.get(), QStringLiteral("要删除吗？"), QStringLiteral("提示")), c.yes);
        EXPECT_TRUE(defaultIsNo);
    }
}

} // namespace

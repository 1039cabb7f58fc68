#include "privatecups.h"
#include "studioscreensfixture.h"

#include "apps/xingqu/studioscreens.h"
#include "compose/frmxqpai.h"
#include "controls/lqcommand.h"
#include "editor/frmpicedit.h"
#include "frames/frmxksel.h"
#include "frames/photosetfolder.h"
#include "platform/clock.h"
#include "platform/kiosk.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "print/frmprint2.h"
#include "print/photoset.h"
#include "shell/appstate.h"
#include "shell/idlereturn.h"
#include "shell/screens.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPointingDevice>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace xq;
using namespace xq::test;

namespace {

QPointingDevice *touchScreen()
{
    static QPointingDevice *device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

// A finger put down on `target` at `local` (its middle by default) and lifted.
void tap(QWidget *target, QPoint local = {-1, -1})
{
    if (local == QPoint(-1, -1))
        local = target->rect().center();
    QWidget *window = target->window();
    const QPoint at = target->mapTo(window, local);
    QTest::touchEvent(window, touchScreen()).press(0, at, window);
    QTest::touchEvent(window, touchScreen()).release(0, at, window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget *front()
{
    return QApplication::activeWindow();
}

bool frontIs(const char *name)
{
    return front() && front()->objectName() == QLatin1String(name);
}

// xingqu's screens in kiosk mode on a program folder with one two-slot
// template and one frame, printing into a file, the clock scripted.
class Kiosk : public StudioScreens {
public:
    void SetUp() override
    {
        StudioScreens::SetUp();
        if (HasFatalFailure())
            return;
        watch = watchForIdle();
        ASSERT_NE(watch, nullptr);
    }

    void TearDown() override
    {
        watch.reset();
        StudioScreens::TearDown();
        setKioskOption(false);
        setClock(nullptr);
    }

    void shoot(int count)
    {
        writeShots(count);
        main->setNextSlot(count + 1);
    }

    // More than the default idletimeout without input.
    void leaveAlone() { now += 121 * 1000; }

    // Waits until the idle watch has looked at the time once more.
    void waitForACheck()
    {
        QSignalSpy checked(watch->findChild<QTimer *>(), &QTimer::timeout);
        ASSERT_TRUE(checked.wait());
    }

    bool mainIdleInFront() const
    {
        return main->isVisible() && main->isEnabled() && front() == main.get() && main->cmdBegin->isEnabled() &&
               main->cmdCancel->isHidden() && appState().CurTemplateId == 0;
    }

    qint64 now = 1'000'000;
    std::unique_ptr<QObject> watch;

protected:
    void beforeMainScreen() override
    {
        setClock(std::make_unique<ScriptedClock>(&now));
        setKioskOption(true);
        writeSetting(QStringLiteral("idletimeout"), QString());
    }
};

struct IdleCase {
    const char *name;
    // Leaves the customer screen in front; a case whose screen waits in an
    // event loop of its own (a dialog) moves the clock itself from there.
    void (*start)(Kiosk &);
    bool movesClock;
    int shots; // in the set when the booth is left; 0: no set, or an empty one
};

void PrintTo(const IdleCase &c, std::ostream *os) { *os << c.name; }

const IdleCase kIdleCases[] = {
    {"TemplateSelection", [](Kiosk &k) { k.open(ScreenId::TemplateSelect); }, false, 0},
    {"FrameSelection",
     [](Kiosk &k) {
         appState().CurTemplateId = 5;
         appState().SlotCount = 2;
         k.open(ScreenId::FrameSelect);
     },
     false, 0},
    {"ShootingNoShot", [](Kiosk &k) { k.startShooting(); }, false, 0},
    {"ShootingOneShot",
     [](Kiosk &k) {
         k.startShooting();
         k.shoot(1);
     },
     false, 1},
    {"DigitalPhotoNoShot",
     [](Kiosk &k) {
         k.startShooting();
         k.main->ChangeGet();
     },
     false, 0},
    {"PrintAfterShooting",
     [](Kiosk &k) {
         k.startShooting();
         k.shoot(2);
         k.open(ScreenId::Print);
     },
     false, 2},
    {"HistoryWithItsListOpen",
     [](Kiosk &k) {
         k.startShooting();
         k.shoot(1);
         k.main->showIdle();
         emit k.main->cmdPrint->Click();
         ASSERT_TRUE(QTest::qWaitFor([] { return frontIs("frmPrint2"); }));
         auto *print = static_cast<frmPrint2 *>(front());
         print->cobHisPath->showPopup();
         ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
     },
     false, 1},
    {"AboutBox",
     [](Kiosk &k) {
         emit k.main->cmdAbout->Click();
         ASSERT_TRUE(QTest::qWaitFor([] { return frontIs("frmAbout"); }));
     },
     false, 0},
    // The real question box: left open, it is answered as Esc answers it;
    // the set still ends, its shot kept.
    {"GivingUpQuestionOpen",
     [](Kiosk &k) {
         k.startShooting();
         k.shoot(1);
         setPrompts(nullptr);
         QTimer::singleShot(0, k.main.get(), [&k] {
             QTimer::singleShot(0, [&k] {
                 ASSERT_TRUE(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
                 k.leaveAlone();
             });
             emit k.main->cmdCancel->Click();
         });
     },
     true, 1},
    // A caption typed but not stamped: the edit goes without a question and
    // the shot on disk stays as it was.
    {"EditorWithUnsavedCaption",
     [](Kiosk &k) {
         k.startShooting();
         k.shoot(2);
         auto *print = static_cast<frmPrint2 *>(k.open(ScreenId::Print));
         k.seams.prompts->inputAnswers.push_back(QStringLiteral("你好"));
         QTimer::singleShot(0, print, [&k, print] {
             QTimer::singleShot(0, [&k] {
                 auto *editor = qobject_cast<frmPicEdit *>(QApplication::activeModalWidget());
                 ASSERT_TRUE(editor);
                 emit editor->cmdAddWord->Click();
                 ASSERT_TRUE(editor->hasUnsavedEdits());
                 k.leaveAlone();
             });
             emit print->cmdEdit->Click();
         });
     },
     true, 2},
};

class EveryCustomerScreen : public Kiosk, public ::testing::WithParamInterface<IdleCase> {};

// Whatever the customer walked away from, the booth is back at the idle main
// screen with nothing else open, nobody was asked anything, and the set is in
// the history when it has shots and gone when it has none.
TEST_P(EveryCustomerScreen, LeftAloneGoesBackToTheIdleMainScreen)
{
    const IdleCase &c = GetParam();
    c.start(*this);
    if (HasFatalFailure())
        return;
    const QString set = appState().PhotoSetPath;
    QByteArray firstShot;
    if (c.shots > 0) {
        QFile file(shotFile(set, 0));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        firstShot = file.readAll();
    }
    if (!c.movesClock)
        leaveAlone();

    ASSERT_TRUE(QTest::qWaitFor([&] { return mainIdleInFront(); }, 10000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window != main.get() && window->isVisible() && window->windowType() != Qt::ToolTip)
            << window->metaObject()->className() << " " << window->objectName().toStdString() << " still open";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join(QLatin1Char('|')).toStdString();
    if (!set.isEmpty()) {
        EXPECT_EQ(QDir(set).exists(), c.shots > 0) << set.toStdString();
        EXPECT_EQ(listPhotoSets().contains(QDir(set).dirName()), c.shots > 0);
    }
    if (c.shots > 0) {
        QFile file(shotFile(set, 0));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), firstShot) << "the shot changed";
    }
    // The booth is ready for the next customer.
    emit main->cmdBegin->Click();
    EXPECT_TRUE(QTest::qWaitFor([] { return frontIs("frmMBSel"); }));
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryCustomerScreen, ::testing::ValuesIn(kIdleCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct Input {
    const char *name;
    void (*give)(QWidget *screen);
};

void PrintTo(const Input &c, std::ostream *os) { *os << c.name; }

const Input kInputs[] = {
    {"Key", [](QWidget *screen) { QTest::keyClick(screen->windowHandle(), Qt::Key_Shift); }},
    {"MouseMove", [](QWidget *screen) { QTest::mouseMove(screen->windowHandle(), QPoint(5, 5)); }},
    {"Touch", [](QWidget *screen) { tap(screen, QPoint(5, 5)); }},
};

class EveryInput : public Kiosk, public ::testing::WithParamInterface<Input> {};

// Input shortly before the timeout starts it again: the screen stays until
// the customer has left it alone for the whole timeout.
TEST_P(EveryInput, RestartsTheTimeout)
{
    QWidget *selection = open(ScreenId::TemplateSelect);
    now += 119 * 1000;
    GetParam().give(selection);
    now += 119 * 1000;
    waitForACheck();
    EXPECT_TRUE(frontIs("frmMBSel"));
    now += 2 * 1000;
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainIdleInFront(); }));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryInput, ::testing::ValuesIn(kInputs),
                         [](const auto &info) { return std::string(info.param.name); });

// Nothing moves on the idle main screen and on the operator's screens.
TEST_F(Kiosk, IdleMainScreenAndOperatorScreensStay)
{
    leaveAlone();
    waitForACheck();
    EXPECT_TRUE(mainIdleInFront());

    for (const ScreenId id : {ScreenId::TemplateManager, ScreenId::TemplateDesigner}) {
        QPointer<QWidget> screen = open(id);
        leaveAlone();
        waitForACheck();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->isVisible()) << screen->objectName().toStdString();
        closeWindowsExcept(main.get());
        main->show();
    }
}

// A print the print system holds keeps its screen however long nobody
// touches the booth; once the job has ended the count starts again, and the
// booth goes home only after a whole timeout more.
TEST_F(Kiosk, APrintOnItsWayKeepsThePrintScreenUntilItsJobEnds)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.ok()) << cups.error().toStdString();
    ASSERT_TRUE(cups.client(QStringLiteral("lpadmin"), {QStringLiteral("-p"), PrivateCups::queue(), QStringLiteral("-o"),
                                                       QStringLiteral("job-hold-until-default=indefinite")}));
    setPrinter(makeSystemPrinter());
    startShooting();
    shoot(2);
    QPointer<frmPrint2> print = static_cast<frmPrint2 *>(open(ScreenId::Print));
    emit print->cmdPrint->Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return print->lblJob->text() == QStringLiteral("已发送到打印机，正在打印…"); },
                                30000))
        << print->lblJob->text().toStdString();
    for (int check = 0; check < 3; ++check) {
        leaveAlone();
        waitForACheck();
        ASSERT_TRUE(print);
        EXPECT_TRUE(frontIs("frmPrint2"));
    }

    ASSERT_TRUE(cups.client(QStringLiteral("cancel"), {QStringLiteral("-a"), PrivateCups::queue()}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return print && print->lblJob->text().startsWith(QStringLiteral("打印失败：")); },
                                30000));
    waitForACheck();
    EXPECT_TRUE(frontIs("frmPrint2")) << "the count did not start again when the job ended";
    leaveAlone();
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainIdleInFront(); }, 10000));
}

// What a guest chose lasts for the guest's session: once the booth is back
// at the idle main screen (left alone, at the set's end, or left alone on the
// idle main screen itself) the settings file is as the operator left it and
// the screens show the operator's values again.
TEST_F(Kiosk, GuestChoicesEndWithTheSession)
{
    writeSetting(QStringLiteral("autosize"), QStringLiteral("0"));
    writeSetting(QStringLiteral("pssize"), QStringLiteral("1"));
    const QString store =
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("xqpai"), QStringLiteral("xqpai")).fileName();
    const auto stored = [&store] {
        QFile file(store);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray operators = stored();
    ASSERT_FALSE(operators.isEmpty());

    for (const char *end : {"LeftAlone", "Cancel", "IdleMainScreen"}) {
        SCOPED_TRACE(end);
        QTest::mouseClick(main->chkDelay, Qt::LeftButton);
        ASSERT_TRUE(main->chkDelay->isChecked());
        if (QLatin1String(end) != QLatin1String("IdleMainScreen")) {
            startShooting();
            EXPECT_TRUE(main->chkDelay->isChecked()) << "the choice holds for the session";
            shoot(2);
            auto *print = static_cast<frmPrint2 *>(open(ScreenId::Print));
            ASSERT_EQ(print->Combo1->currentIndex(), 1);
            print->Combo1->setCurrentIndex(3);
            emit print->Combo1->activated(3);
            print->Combo2->setCurrentIndex(60);
            emit print->Combo2->activated(60);
            print->Combo3->setCurrentIndex(3);
            emit print->Combo3->activated(3);
            print->cmdViewType->Click();
            print->Option1[1]->click();
            EXPECT_EQ(readSetting(QStringLiteral("pssize")), QStringLiteral("3"));
            if (QLatin1String(end) == QLatin1String("Cancel"))
                emit print->cmdCancel->Click();
        }
        if (QLatin1String(end) != QLatin1String("Cancel"))
            leaveAlone();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mainIdleInFront() && !main->chkDelay->isChecked(); }, 10000));
        EXPECT_EQ(stored(), operators);

        appState().BrowseOnly = true;
        auto *history = static_cast<frmPrint2 *>(open(ScreenId::Print));
        EXPECT_EQ(history->Combo1->currentIndex(), 1);
        EXPECT_EQ(history->Combo2->currentText(), QStringLiteral("0"));
        EXPECT_EQ(history->Combo3->currentText(), QStringLiteral("100"));
        EXPECT_TRUE(history->Option1[0]->isChecked());
        EXPECT_EQ(history->cmdViewType->caption(), QStringLiteral("预览模式Ａ"));
        emit history->cmdCancel->Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mainIdleInFront(); }));
    }
    EXPECT_EQ(stored(), operators);
}

// A real timer, not only the scripted clock: one second in the settings
// brings the booth back by itself.
TEST_F(Kiosk, ShortTimeoutFromTheSettingsOnTheRealClock)
{
    watch.reset();
    setClock(nullptr);
    writeSetting(QStringLiteral("idletimeout"), QStringLiteral("1"));
    watch = watchForIdle();
    open(ScreenId::TemplateSelect);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainIdleInFront(); }, 10000));
    writeSetting(QStringLiteral("idletimeout"), QString());
}

TEST(IdleTimeout, SettingBoundedToOneSecondUpToAnHour)
{
    TempProgramFolder folder;
    const struct {
        const char *text;
        int seconds;
    } cases[] = {{"", 120}, {"0", 120}, {"-5", 120}, {"abc", 120}, {"1", 1},
                 {" 45 ", 45}, {"3600", 3600}, {"3601", 120}, {"99999999999", 120}};
    for (const auto &c : cases) {
        writeSetting(QStringLiteral("idletimeout"), QString::fromUtf8(c.text));
        EXPECT_EQ(idleTimeoutSeconds(), c.seconds) << '"' << c.text << '"';
    }
    writeSetting(QStringLiteral("idletimeout"), QString());
}

TEST(IdleTimeout, WatchesOnlyInKioskMode)
{
    TempProgramFolder folder;
    setKioskOption(false);
    EXPECT_EQ(watchForIdle(), nullptr);
    writeSetting(QStringLiteral("kiosk"), QStringLiteral("1"));
    EXPECT_NE(watchForIdle(), nullptr);
    writeSetting(QStringLiteral("kiosk"), QString());
}

// ---- touch ------------------------------------------------------------------

struct TapCase {
    const char *name;
    // Taps something on a customer screen and says whether it did its work.
    bool (*tapAndCheck)(Kiosk &);
};

void PrintTo(const TapCase &c, std::ostream *os) { *os << c.name; }

const TapCase kTaps[] = {
    {"MainScreenButton",
     [](Kiosk &k) {
         tap(k.main->cmdBegin);
         return QTest::qWaitFor([] { return frontIs("frmMBSel"); });
     }},
    {"TemplateSelectionButton",
     [](Kiosk &k) {
         QWidget *selection = k.open(ScreenId::TemplateSelect);
         tap(selection->findChild<LQCommand *>(QStringLiteral("cmdOK")));
         return QTest::qWaitFor([] { return frontIs("frmXKSel"); });
     }},
    {"FrameSelectionSlot",
     [](Kiosk &k) {
         appState().CurTemplateId = 5;
         appState().SlotCount = 2;
         auto *frames = static_cast<frmXKSel *>(k.open(ScreenId::FrameSelect));
         tap(frames->imgXK.value(1));
         return frames->SelectedSlot == 1;
     }},
    {"FrameGridPicture",
     [](Kiosk &k) {
         appState().CurTemplateId = 5;
         appState().SlotCount = 2;
         auto *frames = static_cast<frmXKSel *>(k.open(ScreenId::FrameSelect));
         tap(frames->imgYLXK[0]);
         // The slot takes the frame once its mask, made off the screen's thread, is done.
         return QTest::qWaitFor([frames] { return frames->slotHasFrame(0) && frames->SelectedSlot == 1; });
     }},
    {"PrintScreenSlot",
     [](Kiosk &k) {
         k.startShooting();
         k.shoot(2);
         auto *print = static_cast<frmPrint2 *>(k.open(ScreenId::Print));
         tap(print->imgXK.value(1));
         return print->selectedSlot() == 1;
     }},
};

class EveryTap : public Kiosk, public ::testing::WithParamInterface<TapCase> {};

// A finger works as the mouse does.
TEST_P(EveryTap, ClicksAsTheMouseDoes)
{
    EXPECT_TRUE(GetParam().tapAndCheck(*this));
}

INSTANTIATE_TEST_SUITE_P(Controls, EveryTap, ::testing::ValuesIn(kTaps),
                         [](const auto &info) { return std::string(info.param.name); });

// A second tap on the spot of the last one, right after the next screen
// appeared, makes a double-tap and is ignored: the selection's 取 消 brings
// back the main screen, whose 退出程序 lies there. A tap elsewhere works.
TEST_F(Kiosk, TapRightAfterAScreenAppearsIsIgnored)
{
    QStyleHints *hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(60 * 60 * 1000); // every two taps here are quick ones
    QWidget *selection = open(ScreenId::TemplateSelect);
    auto *cancel = selection->findChild<LQCommand *>(QStringLiteral("cmdCancel"));
    const QPoint spot = cancel->geometry().center();
    ASSERT_TRUE(main->cmdExit->geometry().contains(spot));
    tap(cancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainIdleInFront(); }));
    tap(main.get(), spot);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(seams.numLock) << "the program ended";
    tap(main->cmdBegin);
    EXPECT_TRUE(QTest::qWaitFor([] { return frontIs("frmMBSel"); }));
    hints->setMouseDoubleClickInterval(interval);
}

} // namespace

#include "templatefixture.h"
#include "testsupport.h"

#include "apps/xingqu/studioscreens.h"
#include "compose/frmxqpai.h"
#include "controls/lqcommand.h"
#include "platform/language.h"
#include "shell/appstate.h"
#include "shell/frmabout.h"
#include "platform/prompts.h"
#include "platform/kiosk.h"
#include "shell/screens.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QUrl>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace xq;
using namespace xq::test;

namespace {

const QList<TemplateRows> kTemplates{{2, {QRect(20, 15, 600, 450)}},
                                     {5, {QRect(8, 123, 312, 234), QRect(320, 123, 312, 234)}},
                                     {9, {QRect(0, 0, 640, 480)}}};

// The real main screen with the template screens behind it, the way xingqu
// puts them together.
class Screens : public ::testing::Test {
public:
    void SetUp() override
    {
        qputenv("XQPAI_CAMERA", "none");
        resetAppState();
        appState().SkinId = QStringLiteral("101");
        writeTemplateDatabase(folder.path(), kTemplates);
        registerTemplateScreens();
        main = std::make_unique<frmXqpai>();
        setMainScreen(main.get());
    }

    void TearDown() override
    {
        closeWindowsExcept(main.get());
        setMainScreen(nullptr);
    }

    // The screen in front, once the one named is active.
    static QWidget *waitForFront(const QString &name)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QWidget *active = QApplication::activeWindow();
            return active && active->isVisible() && active->objectName() == name;
        })) << name.toStdString();
        return QApplication::activeWindow();
    }

    // The shown top-level window of that name, if any.
    static QWidget *findVisible(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == name)
                return w;
        return nullptr;
    }

    QWidget *showMain()
    {
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        return main.get();
    }

    QWidget *open(ScreenId id)
    {
        QWidget *screen = showScreen(id);
        main->hide();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen));
        return screen;
    }

    // A key as the keyboard delivers it: to the window, which hands it to
    // whatever has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::activeWindow()->windowHandle(), key, modifiers);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TempProgramFolder folder;
    ScriptedSeams seams;
    std::unique_ptr<frmXqpai> main;
};

// Whether `control` wears the focus ring: the mark is shown on its window,
// on top, round the part of the control inside the window.
bool wearsRing(const QWidget *control)
{
    const QWidget *window = control->window();
    const auto *mark = window->findChild<const QWidget *>(QStringLiteral("focusMark"));
    if (!mark || !mark->isVisible() || mark->parentWidget() != window || window->children().constLast() != mark)
        return false;
    const QRect inside = QRect(control->mapTo(window, QPoint(0, 0)), control->size()).intersected(window->rect());
    return mark->geometry().contains(inside);
}

// Name of the control with the focus, checked to be one a person can see,
// wearing the ring.
QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    EXPECT_TRUE(focus->isVisible() && focus->isEnabled()) << focus->objectName().toStdString();
    const QWidget *screen = focus->window();
    EXPECT_TRUE(QRect(focus->mapTo(screen, QPoint(0, 0)), focus->size()).intersects(screen->rect()))
        << focus->objectName().toStdString();
    if (!focus->isWindow())
        EXPECT_TRUE(wearsRing(focus)) << focus->objectName().toStdString();
    return focus->objectName();
}

// ---- focus chains, walked with keys only ---------------------------------

struct ChainCase {
    const char *name;
    void (*open)(Screens &);
    const char *startFocus;
    QStringList down; // the focus after each Down from the start, round to the start
};

void PrintTo(const ChainCase &c, std::ostream *os) { *os << c.name; }

class ChainWalk : public Screens, public ::testing::WithParamInterface<ChainCase> {};

const ChainCase kChains[] = {
    {"MainIdle", [](Screens &s) { s.showMain(); }, "cmdBegin",
     {"cmdMBDesign", "cmdMBManage", "cmdExit", "chkDelay", "cmdAbout", "cmdPrint", "cmdBegin"}},
    // As the frame selection leaves it: shot and switch on, start and print off.
    {"MainShooting",
     [](Screens &s) {
         appState().CurTemplateId = 2;
         s.main->cmdShot->setEnabled(true);
         s.main->cmdSwitch->setEnabled(true);
         s.main->cmdBegin->setEnabled(false);
         s.main->cmdPrint->setEnabled(false);
         s.showMain();
     },
     "cmdShot", {"cmdCancel", "chkDelay", "cmdAbout", "cmdSwitch", "cmdShot"}},
    {"TemplateSelection", [](Screens &s) { s.open(ScreenId::TemplateSelect); }, "cmdOK",
     {"cmdCancel", "cmdNext", "cmdOK"}},
    {"TemplateSelectionWithoutTemplates",
     [](Screens &s) {
         QFile::remove(s.folder.file(QStringLiteral("dttMB.dat")));
         writeTemplateDatabase(s.folder.path(), {});
         s.open(ScreenId::TemplateSelect);
     },
     "cmdCancel", {"cmdCancel"}},
    {"AboutBox",
     [](Screens &s) {
         s.showMain();
         emit s.main->cmdAbout->Click();
         Screens::waitForFront(QStringLiteral("frmAbout"));
     },
     "cmdOK", {"cmdOK"}},
    // On the first template 上一个 is grey: its group starts at 下一个.
    {"TemplateManager", [](Screens &s) { s.open(ScreenId::TemplateManager); }, "LQCommand1_1",
     {"LQCommand1_2", "LQCommand1_3", "LQCommand1_1"}},
};

// Down, keypad 2 (Num Lock off or on) and Tab walk the keypad path top to
// bottom and round; Up, keypad 8 and Shift+Tab walk it back. Nothing else
// takes the focus.
TEST_P(ChainWalk, KeysReachEveryEnabledKeypadButtonAndNothingElse)
{
    const ChainCase &c = GetParam();
    c.open(*this);
    ASSERT_EQ(focusName(), QLatin1String(c.startFocus));

    QStringList up;
    for (qsizetype i = c.down.size() - 2; i >= 0; --i)
        up << c.down[i];
    up << QLatin1String(c.startFocus);

    const struct {
        const char *keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const QStringList &expected;
    } walks[] = {{"Down", Qt::Key_Down, Qt::NoModifier, c.down},
                 {"keypad 2", Qt::Key_Down, Qt::KeypadModifier, c.down},
                 {"keypad 2, Num Lock on", Qt::Key_2, Qt::KeypadModifier, c.down},
                 {"Tab", Qt::Key_Tab, Qt::NoModifier, c.down},
                 {"Up", Qt::Key_Up, Qt::NoModifier, up},
                 {"keypad 8", Qt::Key_Up, Qt::KeypadModifier, up},
                 {"keypad 8, Num Lock on", Qt::Key_8, Qt::KeypadModifier, up},
                 {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, up}};
    for (const auto &walk : walks) {
        QStringList seen;
        for (qsizetype i = 0; i < walk.expected.size(); ++i) {
            press(walk.key, walk.modifiers);
            seen << focusName();
        }
        EXPECT_EQ(seen, walk.expected) << walk.keys;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ChainWalk, ::testing::ValuesIn(kChains),
                         [](const auto &info) { return std::string(info.param.name); });

// The about box from the keypad: it takes the keyboard at once, Esc closes
// it, and the main screen has the keyboard again.
TEST_F(Screens, AboutBoxByKeypadAndBack)
{
    showMain();
    press(Qt::Key_Up, Qt::KeypadModifier);
    press(Qt::Key_Up, Qt::KeypadModifier);
    ASSERT_EQ(focusName(), QStringLiteral("cmdAbout"));
    press(Qt::Key_Enter, Qt::KeypadModifier);
    QPointer<QWidget> about = waitForFront(QStringLiteral("frmAbout"));
    EXPECT_EQ(focusName(), QStringLiteral("cmdOK"));
    EXPECT_FALSE(main->isEnabled());

    press(Qt::Key_Escape);
    EXPECT_TRUE(about.isNull());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
    EXPECT_EQ(focusName(), QStringLiteral("cmdBegin"));
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(), QStringLiteral("cmdMBDesign"));
}

// A message box that closes gives the keyboard back to the screen under it.
TEST_F(Screens, ScreenTakesTheKeyboardBackAfterAModalBox)
{
    showMain();
    QMessageBox box(main.get());
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.hide();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
}

// The designer's path: the arrow pad in rows of two, the step list, then its
// buttons. Up walks it bottom to top and round; Down keeps the column inside
// the pad, and on the step list opens its list instead of choosing.
TEST_F(Screens, DesignerPathFollowsItsGroups)
{
    QWidget *designer = open(ScreenId::TemplateDesigner);
    auto *step = designer->findChild<QComboBox *>(QStringLiteral("cobStep"));
    ASSERT_TRUE(step);
    ASSERT_EQ(focusName(), QStringLiteral("imgAnNiu_0"));
    designer->findChild<QWidget *>(QStringLiteral("LQCommand1_3"))->setFocus();
    const QStringList up{"LQCommand1_2", "LQCommand1_1", "LQCommand1_0", "LQCommand1_4", "cobStep",
                         "imgAnNiu_4",   "imgAnNiu_3",   "imgAnNiu_0",   "LQCommand1_3"};
    QStringList seen;
    for (qsizetype i = 0; i < up.size(); ++i) {
        press(Qt::Key_Up);
        seen << focusName();
    }
    EXPECT_EQ(seen, up);

    designer->findChild<QWidget *>(QStringLiteral("imgAnNiu_0"))->setFocus();
    seen.clear();
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left}) {
        press(key);
        seen << focusName();
    }
    EXPECT_EQ(seen, QStringList({"imgAnNiu_1", "imgAnNiu_2", "imgAnNiu_5", "cobStep", "cobStep"}));
    const int chosen = step->currentIndex();
    press(Qt::Key_Down);
    EXPECT_TRUE(step->view()->isVisible());
    EXPECT_EQ(step->currentIndex(), chosen);
    QTest::keyClick(step->view(), Qt::Key_Escape);
    EXPECT_FALSE(step->view()->isVisible());
    EXPECT_EQ(step->currentIndex(), chosen);
    EXPECT_EQ(focusName(), QStringLiteral("cobStep"));
}

// An open drop-down list (a window without rules of its own) takes keypad
// 2 and 8 with Num Lock on as Down and Up: they move the highlight.
TEST_F(Screens, AnOpenListMovesOnKeypadDigitsWithNumLockOn)
{
    QWidget *designer = open(ScreenId::TemplateDesigner);
    auto *step = designer->findChild<QComboBox *>(QStringLiteral("cobStep"));
    ASSERT_TRUE(step && step->count() > 2);
    step->setCurrentIndex(0);
    step->setFocus();
    press(Qt::Key_Down);
    ASSERT_TRUE(step->view()->isVisible());
    ASSERT_EQ(step->view()->currentIndex().row(), 1);
    QTest::keyClick(step->view(), Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(step->view()->currentIndex().row(), 2);
    QTest::keyClick(step->view(), Qt::Key_8, Qt::KeypadModifier);
    EXPECT_EQ(step->view()->currentIndex().row(), 1);
    QTest::keyClick(step->view(), Qt::Key_Escape);
    EXPECT_EQ(step->currentIndex(), 0);
}

// ---- cancel keys ----------------------------------------------------------

struct CancelCase {
    const char *name;
    QWidget *(*open)(Screens &);
    bool (*cancelled)(Screens &, QWidget *screen); // the screen's cancel has run
};

void PrintTo(const CancelCase &c, std::ostream *os) { *os << c.name; }

class CancelKeys : public Screens, public ::testing::WithParamInterface<CancelCase> {};

bool backHome(Screens &s, QWidget *screen)
{
    return !screen->isVisible() && s.main->isVisible() && appState().CurTemplateId == 0;
}

const CancelCase kCancels[] = {
    {"TemplateSelection", [](Screens &s) { return s.open(ScreenId::TemplateSelect); }, backHome},
    {"TemplateDesigner", [](Screens &s) { return s.open(ScreenId::TemplateDesigner); }, backHome},
    {"TemplateManager", [](Screens &s) { return s.open(ScreenId::TemplateManager); }, backHome},
    {"AboutBox",
     [](Screens &s) {
         s.showMain();
         emit s.main->cmdAbout->Click();
         return Screens::waitForFront(QStringLiteral("frmAbout"));
     },
     [](Screens &s, QWidget *) {
         return !Screens::findVisible(QStringLiteral("frmAbout")) && s.main->isEnabled();
     }},
};

// Esc and keypad * each run the screen's cancel, with the focus anywhere on it.
TEST_P(CancelKeys, EscAndKeypadStarRunTheScreensCancel)
{
    const CancelCase &c = GetParam();
    for (const auto &[name, key, modifiers] :
         {std::tuple{"Esc", Qt::Key_Escape, Qt::NoModifier}, std::tuple{"keypad *", Qt::Key_Asterisk, Qt::KeypadModifier}}) {
        SCOPED_TRACE(name);
        QPointer<QWidget> screen = c.open(*this);
        ASSERT_TRUE(screen);
        press(key, modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull() || c.cancelled(*this, screen); }));
        main->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, CancelKeys, ::testing::ValuesIn(kCancels),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- dialogs --------------------------------------------------------------

struct DialogCase {
    const char *name;
    bool (*ask)(QWidget *owner); // opens the dialog; true when it ended cancelled
};

void PrintTo(const DialogCase &c, std::ostream *os) { *os << c.name; }

const DialogCase kDialogs[] = {
    {"MessageOk",
     [](QWidget *o) { return prompts().message(o, QStringLiteral("?"), QString(), Prompts::Icon::Information, Prompts::Buttons::Ok) == Prompts::AnswerOk; }},
    {"QuestionOkCancel",
     [](QWidget *o) { return prompts().message(o, QStringLiteral("?"), QString(), Prompts::Icon::Question, Prompts::Buttons::OkCancel) == Prompts::AnswerCancel; }},
    {"QuestionYesNo",
     [](QWidget *o) { return prompts().message(o, QStringLiteral("?"), QString(), Prompts::Icon::Question, Prompts::Buttons::YesNo) == Prompts::AnswerNo; }},
    {"OpenFile", [](QWidget *o) { return prompts().fileDialog(o, {}).isEmpty(); }},
    {"SaveFile", [](QWidget *o) { return prompts().fileDialog(o, {.save = true, .fileName = QStringLiteral("x.bmp")}).isEmpty(); }},
    {"Colour", [](QWidget *o) { return !prompts().colorDialog(o, Qt::red, Qt::white).isValid(); }},
    {"Font",
     [](QWidget *o) {
         QFont font;
         return !prompts().fontDialog(o, &font);
     }},
    {"InputBox", [](QWidget *o) { return prompts().inputBox(o, QStringLiteral("?"), QString(), QStringLiteral("a")).isEmpty(); }},
};

class Dialogs : public Screens, public ::testing::WithParamInterface<DialogCase> {
public:
    // Opens the dialog from the control with the focus and, once it is up,
    // presses `key` where the keyboard would deliver it; returns whether the
    // key closed it with its cancel answer.
    bool closesWith(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        bool closedByKey = false;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key, modifiers);
            closedByKey = !dialog->isVisible();
            if (!closedByKey)
                dialog->close(); // so that the test goes on
        });
        const bool cancelled = GetParam().ask(main.get());
        return closedByKey && cancelled;
    }
};

// Every kind of dialog closes with Esc and with keypad * with its cancel
// answer; the focus comes back to the control that opened it, wearing the
// ring, and never to a control that discards (its neighbour takes it).
TEST_P(Dialogs, CloseWithEscAndKeypadStarAndGiveTheFocusBack)
{
    setPrompts(nullptr); // the real dialogs
    showMain();
    for (const auto &[name, key, modifiers] :
         {std::tuple{"Esc", Qt::Key_Escape, Qt::NoModifier}, std::tuple{"keypad *", Qt::Key_Asterisk, Qt::KeypadModifier}}) {
        SCOPED_TRACE(name);
        main->cmdPrint->setFocus();
        EXPECT_TRUE(closesWith(key, modifiers));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == main->cmdPrint; }));
        EXPECT_EQ(focusName(), QStringLiteral("cmdPrint"));
    }

    // 放弃游戏 opened it: the focus goes to a neighbour.
    appState().CurTemplateId = 2;
    main->cmdExit->hide();
    main->cmdCancel->show();
    main->cmdShot->setEnabled(true);
    main->cmdCancel->setFocus();
    EXPECT_TRUE(closesWith(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != main->cmdCancel; }));
    EXPECT_NE(focusName(), QStringLiteral("cmdCancel"));
    EXPECT_EQ(QApplication::focusWidget()->window(), main.get());
}

// In a kiosk every kind of dialog has no title bar, so a window manager
// gives it no minimise or close button, and stays above the screens; one
// minimised all the same comes back. Outside kiosk mode dialogs keep the
// window system's frame.
TEST_P(Dialogs, InAKioskHaveNoTitleBarAndStayInFront)
{
    setPrompts(nullptr); // the real dialogs
    showMain();
    for (const bool kiosk : {true, false}) {
        SCOPED_TRACE(kiosk ? "kiosk" : "desktop");
        setKioskOption(kiosk);
        Qt::WindowFlags flags;
        bool cameBack = false;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            flags = dialog->windowHandle()->flags();
            if (kiosk) {
                dialog->setWindowState(Qt::WindowMinimized);
                cameBack = QTest::qWaitFor([&] { return !(dialog->windowState() & Qt::WindowMinimized); });
            }
            dialog->close();
        });
        GetParam().ask(main.get());
        EXPECT_EQ(bool(flags & Qt::FramelessWindowHint), kiosk);
        EXPECT_EQ(bool(flags & Qt::WindowStaysOnTopHint), kiosk);
        EXPECT_EQ(cameBack, kiosk);
    }
    setKioskOption(false);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Dialogs, ::testing::ValuesIn(kDialogs),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- keys on the main screen ---------------------------------------------

// Ticking 延时自拍 with Enter hands the focus to 拍照合成: the next Enter
// shoots instead of unticking the box.
TEST_F(Screens, EnterAfterTickingTheSelfTimerShoots)
{
    appState().CurTemplateId = 2;
    main->cmdShot->setEnabled(true);
    main->cmdSwitch->setEnabled(true);
    showMain();
    main->chkDelay->setChecked(false);
    main->chkDelay->setFocus();
    QSignalSpy shots(main.get(), &frmXqpai::shotRequested);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(main->chkDelay->isChecked());
    EXPECT_EQ(focusName(), QStringLiteral("cmdShot"));
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(main->chkDelay->isChecked());
    EXPECT_EQ(shots.count(), 1);
}

// A second Enter that the window system still delivers to the main screen
// after 开始制作 handed over (the template selection not yet active) opens
// no second template selection.
TEST_F(Screens, AKeyForAScreenThatHandedOverOpensNoSecondCopy)
{
    showMain();
    ASSERT_EQ(focusName(), QStringLiteral("cmdBegin"));
    QTest::keyClick(main->windowHandle(), Qt::Key_Return);
    ASSERT_FALSE(main->isVisible());
    QTest::keyClick(main->windowHandle(), Qt::Key_Return);
    waitForFront(QStringLiteral("frmMBSel"));
    int selections = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        selections += w->objectName() == QLatin1String("frmMBSel");
    EXPECT_EQ(selections, 1);
}

// ---- addresses --------------------------------------------------------------

// Records the addresses the desktop would be asked to open.
class AddressOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &address) { opened << address; }
};

// The maker's name on the main and template screens, the about box's home
// page and mail lines and the banner's links open the desktop's browser or
// mail program; a kiosk opens no other program.
TEST_F(Screens, AKioskOpensNoOtherProgram)
{
    const struct {
        const char *name;
        void (*click)(Screens &);
    } links[] = {
        {"main screen's logo", [](Screens &s) { QTest::mouseClick(s.main->lblLogo, Qt::LeftButton); }},
        {"template selection's logo",
         [](Screens &s) {
             QWidget *selection = s.open(ScreenId::TemplateSelect);
             QTest::mouseClick(selection->findChild<QLabel *>(QStringLiteral("lblLogo")), Qt::LeftButton);
             selection->close();
             s.main->show();
         }},
        {"about box's home page",
         [](Screens &s) {
             emit s.main->cmdAbout->Click();
             QWidget *about = waitForFront(QStringLiteral("frmAbout"));
             auto *web = about->findChild<QLabel *>(QStringLiteral("Label1"));
             emit web->linkActivated(QStringLiteral("https://xingqu.example.org/"));
             auto *mail = about->findChild<QLabel *>(QStringLiteral("lblWeb"));
             emit mail->linkActivated(QStringLiteral("mailto:studio@xingqu.example.org"));
             about->close();
         }},
        {"banner's link",
         [](Screens &s) {
             emit s.main->findChild<QTextBrowser *>()->anchorClicked(QUrl(QStringLiteral("https://ad.example.org/")));
         }},
    };
    AddressOpener opener;
    for (const char *scheme : {"https", "mailto"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &opener, "open");
    showMain();
    for (const bool kiosk : {true, false}) {
        setKioskOption(kiosk);
        for (const auto &link : links) {
            SCOPED_TRACE(testing::Message() << link.name << (kiosk ? " in a kiosk" : " on a desktop"));
            opener.opened.clear();
            link.click(*this);
            EXPECT_EQ(opener.opened.isEmpty(), kiosk);
            ASSERT_TRUE(QTest::qWaitFor([&] { return main->isVisible() && main->isEnabled(); }));
        }
    }
    setKioskOption(false);
    for (const char *scheme : {"https", "mailto"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

// ---- close paths ----------------------------------------------------------

// What the platform delivers when a window manager's close button or Alt+F4
// closes the window: a spontaneous close event to the screen's window.
void closeThroughTheWindowSystem(QWidget *screen)
{
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::sendEvent(screen->windowHandle(), &close);
}

// A close through the window system (what a window manager's close button
// or Alt+F4 send) does what the screen's cancel does: back to the main screen,
// no template chosen, and the program goes on.
TEST_F(Screens, WindowSystemCloseOfASecondaryScreenGoesHome)
{
    for (ScreenId id : {ScreenId::TemplateSelect, ScreenId::TemplateDesigner, ScreenId::TemplateManager}) {
        SCOPED_TRACE(int(id));
        QPointer<QWidget> screen = open(id);
        appState().CurTemplateId = 7;
        seams.sounds.clear();
        closeThroughTheWindowSystem(screen);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(appState().CurTemplateId, 0);
        EXPECT_EQ(seams.sounds.join(' ').toStdString(), folder.file(QStringLiteral("sound/cancel.wav")).toStdString());
        EXPECT_FALSE(seams.numLock); // the program did not end
    }
    EXPECT_EQ(readTemplateDatabase(), kTemplates);
}

// The main screen closed through the window system ends the program with its
// shutdown steps, as quitting the program does.
TEST_F(Screens, MainScreenClosedOrQuitRunsTheShutdown)
{
    showMain();
    ASSERT_FALSE(seams.numLock);
    closeThroughTheWindowSystem(main.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->isVisible(); }));
    EXPECT_TRUE(seams.numLock);

    // Quitting while another screen is in front.
    main = std::make_unique<frmXqpai>();
    setMainScreen(main.get());
    open(ScreenId::TemplateSelect);
    ASSERT_FALSE(seams.numLock);
    QMetaObject::invokeMethod(qApp, "aboutToQuit");
    EXPECT_TRUE(seams.numLock);
}

// ---- the second click of a double-click -----------------------------------

// A person's click at `local` in `screen`'s window, pressed at `ms` (the
// event clock of the window system) and released 60 ms later.
void personClick(QWidget *screen, QPoint local, int ms)
{
    QWindow *window = screen->windowHandle();
    const QPointF global = screen->mapToGlobal(QPointF(local));
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, ms);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, ms + 60);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Double-clicking 模板管理 opens the manager, whose 删除 lies under the same
// spot; double-clicking the selection's 取 消 brings back the main screen,
// whose 退出程序 lies there. The second clicks do nothing; a later click, or
// a quick one elsewhere, works.
TEST_F(Screens, SecondClickOfADoubleClickNeverLandsOnTheNextScreen)
{
    const int interval = QApplication::doubleClickInterval();
    int clock = QTest::lastMouseTimestamp + 10 * interval;

    showMain();
    const QPoint manage = main->cmdMBManage->geometry().center();
    personClick(main.get(), manage, clock);
    QWidget *manager = waitForFront(QStringLiteral("frmMBMgr"));
    personClick(manager, manage, clock + interval / 4);
    EXPECT_EQ(readTemplateDatabase(), kTemplates);
    // A quick click somewhere else is no double-click: 下一个 pages on.
    personClick(manager, QPoint(740, 408), clock + interval / 2);
    const QLabel *secondSlot = manager->findChild<QLabel *>(QStringLiteral("imgXK_1"));
    EXPECT_TRUE(secondSlot && secondSlot->isVisible()) << "template 5 with its two slots is not shown";
    seams.prompts->messageAnswers.push_back(Prompts::AnswerYes); // the deletion's question
    personClick(manager, manage, clock += 2 * interval);
    EXPECT_EQ(readTemplateDatabase().size(), kTemplates.size() - 1);
    personClick(manager, QPoint(740, 488), clock += 2 * interval); // 退出
    waitForFront(QStringLiteral("frmXqpai"));

    personClick(main.get(), main->cmdBegin->geometry().center(), clock += 2 * interval);
    QWidget *selection = waitForFront(QStringLiteral("frmMBSel"));
    const QPoint cancel(740, 487);
    ASSERT_TRUE(main->cmdExit->geometry().contains(cancel));
    personClick(selection, cancel, clock += 2 * interval);
    waitForFront(QStringLiteral("frmXqpai"));
    personClick(main.get(), cancel, clock + interval / 2);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(seams.numLock); // no shutdown: the program goes on
    QTest::lastMouseTimestamp = clock + 10 * interval;
}

// ---- message boxes --------------------------------------------------------

struct BoxSeen {
    QString title, text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Reads the message box as soon as it is up, then presses its first button.
void readNextBox(BoxSeen *seen)
{
    QTimer::singleShot(0, [seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            seen->buttons << b->text();
        box->buttons().constFirst()->click();
    });
}

// With Qt's Chinese translations the standard buttons read 确定 and 取消, and
// a box carries exactly the title it was given.
TEST(MessageBoxes, SpeakChineseAndCarryTheirTitles)
{
    installChineseTranslations();
    TempProgramFolder folder;
    ScriptedSeams seams;
    setPrompts(nullptr); // the real message boxes
    writeTemplateDatabase(folder.path(), {});
    registerTemplateScreens();

    BoxSeen seen;
    readNextBox(&seen);
    showScreen(ScreenId::TemplateSelect);
    EXPECT_EQ(seen.title, QStringLiteral("错误"));
    EXPECT_EQ(seen.text, QStringLiteral("没有找到任何可用模板\r\n请自己设置模板或者重新安装本软件！"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("确定")});

    seen = {};
    readNextBox(&seen);
    prompts().message(nullptr, QStringLiteral("?"), programTitle(), Prompts::Icon::Question,
                      Prompts::Buttons::OkCancel);
    EXPECT_EQ(seen.title, QStringLiteral("星趣拍"));
    seen.buttons.sort();
    EXPECT_EQ(seen.buttons, QStringList({QStringLiteral("取消"), QStringLiteral("确定")}));
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
}

} // namespace

#include "screenrules_test.moc"

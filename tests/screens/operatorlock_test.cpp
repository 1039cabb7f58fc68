/*
 * Drives xingqu's screens in-process to check the operator lock: which operator buttons a kiosk
 * shows, the PIN prompt that guards them, the lockout after wrong PINs, cancelling, and the
 * kiosk's window-system close and Ctrl+Alt+Q. SetUp swaps scripted prompts, printer and clock into
 * the studio's set* hooks and TearDown takes them out again, resetting the PIN lock both times so
 * no test inherits another's lockout. start() builds a fresh frmXqpai for one kiosk/PIN
 * combination, so tests that loop over cases close every window and reset main before the next
 * start(). shownPrompt and shownScreen find visible top-level windows, so the checks go by what is
 * on screen.
 */
#include "printfixture.h"
#include "testsupport.h"

#include "apps/xingqu/studioscreens.h"
#include "compose/frmxqpai.h"
#include "controls/lqcommand.h"
#include "platform/kiosk.h"
#include "platform/operatorpin.h"
#include "platform/settings.h"
#include "print/frmprint2.h"
#include "print/photoset.h"
#include "shell/appstate.h"
#include "shell/frmpin.h"
#include "shell/operatorlock.h"
#include "shell/screens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace xq;
using namespace xq::test;

namespace {

// The PIN for every case that sets one; the lockout test's wrong PINs are four other digits, this
// one with its last digit changed, and this one with a digit added.
const QString kPin = QStringLiteral("80417");
// The one photo set SetUp writes; setKept looks at its first shot, so deleting it from the history
// shows up as a missing file.
const QString kSet = QStringLiteral("20240101120000");

// How the operator types the PIN.
enum class Typing { KeypadNumLockOn, KeypadNumLockOff, Keyboard, Buttons };

// The keypad's keys for 0 … 9 with Num Lock off.
const Qt::Key kNavigation[] = {Qt::Key_Insert, Qt::Key_End,  Qt::Key_Down,  Qt::Key_PageDown, Qt::Key_Left,
                               Qt::Key_Clear,  Qt::Key_Right, Qt::Key_Home, Qt::Key_Up,       Qt::Key_PageUp};

// What a window manager's close button or Alt+F4 sends.
void closeThroughTheWindowSystem(QWidget *screen)
{
    // Marked spontaneous so the screen sees it as coming from outside the program, not from a
    // close() in code, and sent to the native window handle as the window system's close would be.
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::sendEvent(screen->windowHandle(), &close);
}

// Null means no PIN prompt is on screen, which tests use both to check that a press asked nothing
// and that a prompt has closed.
frmPin *shownPrompt()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *prompt = qobject_cast<frmPin *>(w); prompt && prompt->isVisible())
            return prompt;
    return nullptr;
}

// Matches the meta-object's class name with its namespace, e.g. "xq::frmPrint2", and returns the
// first visible window of that class or null.
QWidget *shownScreen(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String(className))
            return w;
    return nullptr;
}

// xingqu's screens with a scripted clock, one photo set in the
// history and scripted 是/否 answers.
class OperatorLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XQPAI_CAMERA", "none");
        // One shot in slot 0 and a psinfo naming one frame give the history a set to show, open
        // and delete.
        const QString set = sets.makeSet(kSet);
        sets.writeShot(set, 0, shotColor(0));
        ASSERT_TRUE(WritePsInfo(set, 1, {QStringLiteral("a.jpg")}));
        auto ask = std::make_unique<PrintPrompts>();
        // The raw pointer is taken before ownership moves into setPrompts; tests set the scripted
        // answer and read the asked buttons through it.
        ui = ask.get();
        setPrompts(std::move(ask));
        setPrinter(std::make_unique<ScriptedPrinter>(&paper));
        // The clock reads `now`, so a test moves time by adding to it, as the lockout test does
        // with 59000 and then 1000 ms.
        setClock(std::make_unique<test::ScriptedClock>(&now));
        resetOperatorPinLock();
        registerTemplateScreens();
        registerFrameScreens();
        registerPrintScreen();
    }

    void TearDown() override
    {
        // Windows are closed before main is destroyed and before the hooks they may still use are
        // cleared.
        closeWindowsExcept(main.get());
        main.reset();
        setMainScreen(nullptr);
        setPrinter(nullptr);
        setPrompts(nullptr);
        setClock(nullptr);
        setOperatorQuit(nullptr);
        setKioskOption(false);
        setOperatorPin(QString());
        resetOperatorPinLock();
    }

    // A fresh studio on its idle main screen (browsing the history leaves a
    // template in the shared state).
    void start(bool kiosk, bool pin)
    {
        resetAppState();
        appState().SkinId = QStringLiteral("101");
        setKioskOption(kiosk);
        ASSERT_TRUE(setOperatorPin(pin ? kPin : QString()));
        main = std::make_unique<frmXqpai>();
        setMainScreen(main.get());
        main->show();
        // Keys are clicked into window handles, so main must be active before a test presses
        // anything.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    // The history, from 打印/浏览 (after the PIN, when the kiosk asks for it).
    frmPrint2 *openHistory()
    {
        // Click is emitted directly rather than through the mouse; only a kiosk with a PIN puts a
        // prompt in front, so the PIN is typed only when one is shown.
        emit main->cmdPrint->Click();
        if (frmPin *prompt = shownPrompt()) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(prompt));
            enterPin(prompt, kPin);
        }
        // Safe to cast: shownScreen matched the class name.
        auto *history = static_cast<frmPrint2 *>(shownScreen("xq::frmPrint2"));
        EXPECT_TRUE(history && QTest::qWaitForWindowActive(history));
        return history;
    }

    // Presses `button` and waits for the PIN prompt it opens.
    frmPin *ask(LQCommand *button)
    {
        emit button->Click();
        // Looked up right after Click without waiting, so this relies on the button showing its
        // prompt before Click returns.
        frmPin *prompt = shownPrompt();
        EXPECT_TRUE(prompt && QTest::qWaitForWindowActive(prompt));
        return prompt;
    }

    static void key(frmPin *prompt, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(prompt->windowHandle(), Qt::Key(key), modifiers);
    }

    static void type(frmPin *prompt, const QString &digits, Typing typing)
    {
        for (QChar c : digits) {
            // digitValue turns '0'…'9' into 0…9, the index into kNavigation and cmdDigit; with Num
            // Lock off, '8' is sent as Key_Up with the keypad modifier, so kPin goes as Up,
            // Insert, Left, End, Home.
            const int d = c.digitValue();
            switch (typing) {
            case Typing::KeypadNumLockOn: key(prompt, Qt::Key_0 + d, Qt::KeypadModifier); break;
            case Typing::KeypadNumLockOff: key(prompt, kNavigation[d], Qt::KeypadModifier); break;
            case Typing::Keyboard: key(prompt, Qt::Key_0 + d); break;
            case Typing::Buttons: QTest::mouseClick(prompt->cmdDigit[d], Qt::LeftButton); break;
            }
        }
    }

    static void enterPin(frmPin *prompt, const QString &digits, Typing typing = Typing::KeypadNumLockOn)
    {
        type(prompt, digits, typing);
        // The keypad's Enter confirms, whichever way the digits were typed.
        key(prompt, Qt::Key_Enter, Qt::KeypadModifier);
    }

    bool setKept() const { return QFile::exists(shotFile(photoSetPath(kSet), 0)); }

    PhotoSetFolder sets;
    PrinterScript paper;
    PrintPrompts *ui = nullptr;
    // Scripted time in milliseconds, starting at 5000.
    qint64 now = 5000;
    std::unique_ptr<frmXqpai> main;
};

// Without a PIN a kiosk offers neither 退出程序 nor the template screens nor
// the history with its 删除相片, and the keypad's walk never reaches them;
// outside kiosk mode, or with a PIN, they are there.
TEST_F(OperatorLock, OperatorButtonsAreHiddenOnlyInAKioskWithoutPin)
{
    const struct {
        bool kiosk, pin, shown;
    } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "kiosk " << c.kiosk << " pin " << c.pin);
        start(c.kiosk, c.pin);
        for (LQCommand *b : {main->cmdExit, main->cmdPrint, main->cmdMBDesign, main->cmdMBManage})
            EXPECT_EQ(b->isVisible(), c.shown) << b->objectName().toStdString();
        QSet<QWidget *> reached;
        main->cmdBegin->setFocus();
        // Twelve Tabs from 开始制作; the walk must come back to cmdBegin within them, and the hidden
        // buttons must never take the focus.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(main->windowHandle(), Qt::Key_Tab);
            reached.insert(QApplication::focusWidget());
        }
        EXPECT_EQ(reached.contains(main->cmdExit), c.shown);
        EXPECT_EQ(reached.contains(main->cmdPrint), c.shown);
        EXPECT_TRUE(reached.contains(main->cmdBegin)) << "the walk goes round";

        frmPrint2 *history = openHistory();
        ASSERT_TRUE(history);
        EXPECT_EQ(history->cmdDel->isVisible(), c.shown);
        // The focus passes a hidden 删除相片 by (and a kiosk's hidden 设为墙纸).
        history->cmdReshot->setFocus();
        QTest::keyClick(history->windowHandle(), Qt::Key_Down);
        // With a PIN Down from 重拍照片 lands on 删除相片, without one it skips to cmdEdit; outside kiosk
        // mode cmdWP is shown and is the next stop instead.
        QWidget *next = c.shown ? static_cast<QWidget *>(history->cmdDel) : history->cmdEdit;
        EXPECT_EQ(QApplication::focusWidget(), c.kiosk ? next : history->cmdWP);
        // Each case ends with every window closed and main gone, so start() begins clean.
        closeWindowsExcept(nullptr);
        main.reset();
    }
}

// Three wrong PINs lock the prompt: even the right one is refused until the
// clock has passed a minute, across prompts; then it works.
TEST_F(OperatorLock, ThreeWrongPinsLockThePromptForAMinute)
{
    start(true, true);
    frmPin *prompt = ask(main->cmdExit);
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->lblMessage->text().isEmpty());
    // Three wrong tries; the third one's own message is not checked, since the lock message
    // replaces it.
    for (const QString &wrong : {QStringLiteral("1234"), QStringLiteral("80418"), QStringLiteral("804170")}) {
        enterPin(prompt, wrong);
        EXPECT_EQ(shownPrompt(), prompt);
        EXPECT_TRUE(prompt->shownDigits().isEmpty());
        if (wrong != QLatin1String("804170")) {
            EXPECT_EQ(prompt->lblMessage->text(), QStringLiteral("密码不对，请重新输入。")) << wrong.toStdString();
        }
    }
    // The third wrong PIN starts a 60 second lock on the scripted clock.
    EXPECT_TRUE(prompt->lblMessage->text().contains(QStringLiteral("请 60 秒后再试")))
        << prompt->lblMessage->text().toStdString();
    enterPin(prompt, kPin);
    EXPECT_EQ(shownPrompt(), prompt) << "locked: the right PIN too is refused";
    EXPECT_TRUE(main->isVisible());

    QTest::keyClick(prompt->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(shownPrompt());
    // After 59000 ms one second is left, and a new prompt still shows the lock.
    now += 59000;
    prompt = ask(main->cmdExit);
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->lblMessage->text().contains(QStringLiteral("请 1 秒后再试"))) << "the lock holds across prompts";
    enterPin(prompt, kPin);
    EXPECT_EQ(shownPrompt(), prompt);
    // Now a full 60000 ms have passed since the lock, and the same PIN goes through.
    now += 1000;
    enterPin(prompt, kPin);
    EXPECT_FALSE(shownPrompt());
    // 退出程序 ends the studio by hiding its main screen.
    EXPECT_FALSE(main->isVisible()) << "退出程序 went ahead";
}

// The right PIN, however typed, lets each operator's button do its work;
// 删除相片 then still asks 是/否.
TEST_F(OperatorLock, TheRightPinLetsTheButtonAct)
{
    const struct {
        const char *name;
        Typing typing;
    } cases[] = {{"design", Typing::KeypadNumLockOff},
                 {"manage", Typing::Keyboard},
                 {"history", Typing::KeypadNumLockOff},
                 {"delete", Typing::Buttons},
                 {"exit", Typing::KeypadNumLockOn}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(true, true);
        const QString which = QLatin1String(c.name);
        // For the delete case the history is opened first (through the PIN) so that its 删除相片 is
        // the button asked about.
        frmPrint2 *history = which == QLatin1String("delete") ? openHistory() : nullptr;
        LQCommand *button = which == QLatin1String("design")    ? main->cmdMBDesign
                            : which == QLatin1String("manage")  ? main->cmdMBManage
                            : which == QLatin1String("history") ? main->cmdPrint
                            : history                           ? history->cmdDel
                                                                : main->cmdExit;
        frmPin *prompt = ask(button);
        ASSERT_TRUE(prompt);
        // A digit too many, taken back.
        type(prompt, kPin + QStringLiteral("9"), c.typing);
        // U+25CF is a filled circle: six typed digits show as six circles.
        EXPECT_EQ(prompt->shownDigits(), QString(kPin.size() + 1, QChar(0x25CF))) << "dots, never the digits";
        if (c.typing == Typing::Buttons)
            QTest::mouseClick(prompt->cmdBack, Qt::LeftButton);
        else
            key(prompt, Qt::Key_Backspace);
        // Set before confirming, so the 是/否 question 删除相片 asks after the PIN is answered 是.
        ui->answer = Prompts::AnswerYes;
        if (c.typing == Typing::Buttons)
            QTest::mouseClick(prompt->cmdOK, Qt::LeftButton);
        else
            key(prompt, Qt::Key_Return);
        EXPECT_FALSE(shownPrompt());
        if (which == QLatin1String("design")) {
            EXPECT_TRUE(shownScreen("xq::frmMBSet"));
        } else if (which == QLatin1String("manage")) {
            EXPECT_TRUE(shownScreen("xq::frmMBMgr"));
        } else if (which == QLatin1String("history")) {
            EXPECT_TRUE(shownScreen("xq::frmPrint2"));
        } else if (history) {
            // Exactly one question, and it was a 是/否 one.
            ASSERT_EQ(ui->buttons.size(), 1);
            EXPECT_EQ(ui->buttons[0], Prompts::Buttons::YesNo);
            EXPECT_FALSE(setKept());
        } else {
            EXPECT_FALSE(main->isVisible());
        }
        closeWindowsExcept(nullptr);
        main.reset();
    }
}

// Esc, keypad "*" and 取消 close the prompt and nothing happens, even with
// the right PIN typed.
TEST_F(OperatorLock, CancellingThePromptDoesNothing)
{
    start(true, true);
    // Each way of cancelling is run over every operator button and then over 删除相片.
    const std::function<void(frmPin *)> cancels[] = {
        [](frmPin *p) { key(p, Qt::Key_Escape); },
        [](frmPin *p) { key(p, Qt::Key_Asterisk, Qt::KeypadModifier); },
        [](frmPin *p) { QTest::mouseClick(p->cmdCancel, Qt::LeftButton); },
    };
    for (const auto &cancel : cancels) {
        for (LQCommand *button : {main->cmdExit, main->cmdPrint, main->cmdMBDesign, main->cmdMBManage}) {
            frmPin *prompt = ask(button);
            ASSERT_TRUE(prompt);
            type(prompt, kPin, Typing::KeypadNumLockOn);
            cancel(prompt);
            EXPECT_FALSE(shownPrompt()) << button->objectName().toStdString();
            EXPECT_TRUE(main->isVisible());
            EXPECT_FALSE(shownScreen("xq::frmMBSet"));
            EXPECT_FALSE(shownScreen("xq::frmMBMgr"));
            EXPECT_FALSE(shownScreen("xq::frmPrint2"));
        }
        frmPrint2 *history = openHistory();
        ASSERT_TRUE(history);
        frmPin *prompt = ask(history->cmdDel);
        ASSERT_TRUE(prompt);
        type(prompt, kPin, Typing::KeypadNumLockOn);
        cancel(prompt);
        EXPECT_FALSE(shownPrompt());
        // Cancelling asked nothing, so the set was not deleted.
        EXPECT_TRUE(ui->buttons.isEmpty()) << "no 是/否 question";
        EXPECT_TRUE(setKept());
        EXPECT_TRUE(QTest::qWaitForWindowActive(history)) << "the keyboard is back on the history";
        // The history is closed and main shown again so the next way of cancelling starts from the
        // main screen.
        history->close();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
}

// A close through the window system ends a kiosk only as 退出程序 does: never
// without a PIN, after it with one.
TEST_F(OperatorLock, AWindowSystemCloseOfAKioskNeedsThePin)
{
    start(true, false);
    closeThroughTheWindowSystem(main.get());
    // Lets a prompt that would come through the event loop appear before checking that none did.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownPrompt());
    EXPECT_TRUE(main->isVisible());
    main.reset();

    start(true, true);
    closeThroughTheWindowSystem(main.get());
    // With a PIN the prompt comes through the event loop, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([] { return shownPrompt() != nullptr; }));
    EXPECT_TRUE(main->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(shownPrompt()));
    enterPin(shownPrompt(), kPin);
    EXPECT_FALSE(main->isVisible());
}

// Ctrl+Alt+Q on any screen ends a kiosk: at once without a PIN, after it
// with one; outside kiosk mode it is no key of the studio's.
TEST_F(OperatorLock, CtrlAltQEndsAKioskFromAnyScreen)
{
    const struct {
        bool kiosk, pin;
        bool prompt, quits;
    } cases[] = {{false, true, false, false}, {true, false, false, true}, {true, true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "kiosk " << c.kiosk << " pin " << c.pin);
        start(c.kiosk, c.pin);
        int quits = 0;
        // Quitting only counts, so the test process survives a quit.
        setOperatorQuit([&quits] { ++quits; });
        frmPrint2 *history = openHistory();
        ASSERT_TRUE(history);
        QTest::keyClick(history->windowHandle(), Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
        frmPin *prompt = shownPrompt();
        EXPECT_EQ(bool(prompt), c.prompt);
        if (prompt) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(prompt));
            // Ctrl+Alt+Q pressed on the prompt itself neither quits nor gets past the PIN.
            QTest::keyClick(prompt->windowHandle(), Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
            EXPECT_EQ(quits, 0);
            enterPin(prompt, kPin);
        }
        EXPECT_EQ(quits, c.quits ? 1 : 0);
        EXPECT_FALSE(shownPrompt());
        setOperatorQuit(nullptr);
        closeWindowsExcept(nullptr);
        main.reset();
    }
}

} // namespace

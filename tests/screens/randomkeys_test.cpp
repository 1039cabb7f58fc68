#include "printfixture.h"
#include "testsupport.h"

#include "apps/xingqu/studioscreens.h"
#include "compose/frmxqpai.h"
#include "controls/lqcommand.h"
#include "platform/kiosk.h"
#include "platform/operatorpin.h"
#include "platform/settings.h"
#include "shell/appstate.h"
#include "shell/screens.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace xq;
using namespace xq::test;

namespace {

// Every key of the numeric keypad, as it arrives with Num Lock on (digits,
// decimal point, operators, Enter) and with it off (the navigation keys).
const Qt::Key kKeypad[] = {
    Qt::Key_0,      Qt::Key_1,    Qt::Key_2,     Qt::Key_3,        Qt::Key_4,        Qt::Key_5,
    Qt::Key_6,      Qt::Key_7,    Qt::Key_8,     Qt::Key_9,        Qt::Key_Period,   Qt::Key_Enter,
    Qt::Key_Plus,   Qt::Key_Minus, Qt::Key_Asterisk, Qt::Key_Slash, Qt::Key_Insert,   Qt::Key_End,
    Qt::Key_Down,   Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Clear,  Qt::Key_Right,    Qt::Key_Home,
    Qt::Key_Up,     Qt::Key_PageUp, Qt::Key_Delete};

// The window the keyboard's keys go to: an open pop-up list, else a modal
// dialog, else the active window.
QWidget *keyboardWindow()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// What is shown besides the main screen, for the failure message.
QString shownWindows(const QWidget *main)
{
    QStringList shown;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible())
            shown << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return shown.join(QLatin1Char(' '));
}

// The idle main screen: nothing else open, 开始制作 and 打印/浏览 usable.
bool idle(const frmXqpai &main)
{
    return main.isVisible() && main.isEnabled() && shownWindows(&main).isEmpty() && main.cmdBegin->isVisible() &&
           main.cmdBegin->isEnabled() && main.cmdPrint->isEnabled();
}

// 2,000 random keypad presses (fixed seed) on the real studio with the
// virtual camera, scripted prompts and printer, from the idle main screen;
// then Esc alone, pressed a bounded number of times, reaches the idle main
// screen again. Outside kiosk mode only pressing 退出程序 is left out, since it
// ends the program; a kiosk with an operator's PIN asks for the PIN there (and
// at 删除相片), which random keys do not know. The keys are pressed from the
// event loop, so a screen that opens a modal window of its own still gets the
// next key.
void walkTheKeypad(bool kioskWithPin)
{
    qputenv("XQPAI_CAMERA", "test");
    setKioskOption(kioskWithPin);
    ASSERT_TRUE(setOperatorPin(kioskWithPin ? QStringLiteral("80417263") : QString()));
    PhotoSetFolder sets;
    ScriptedSeams seams;
    PrinterScript paper;
    QStringList wallpapers;
    const bool wallpaperWorks = true;
    resetAppState();
    appState().SkinId = QStringLiteral("101");
    writeSetting(QStringLiteral("delay"), QStringLiteral("0"));
    setPrinter(std::make_unique<ScriptedPrinter>(&paper));
    setWallpaperSetter(std::make_unique<ScriptedWallpaper>(&wallpapers, &wallpaperWorks));
    registerTemplateScreens();
    registerFrameScreens();
    registerPrintScreen();
    auto main = std::make_unique<frmXqpai>();
    setMainScreen(main.get());
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_TRUE(idle(*main));

    constexpr int kRandomKeys = 2000, kMostEscapes = 40;
    QRandomGenerator random(18);
    int sent = 0, escapes = 0;
    bool done = false;
    QString stranded;
    QStringList trail;
    QSet<QString> visited; // the windows the keys went to
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *window = keyboardWindow();
        if (!window && stranded.isEmpty())
            stranded = QStringLiteral("no window has the keyboard after key %1 (%2); main visible %3 enabled %4 begin %5 print %6")
                           .arg(sent).arg(trail.join(' ')).arg(main->isVisible()).arg(main->isEnabled())
                           .arg(main->cmdBegin->isEnabled()).arg(main->cmdPrint->isEnabled());
        if (sent < kRandomKeys) {
            ++sent;
            Qt::Key key = kKeypad[random.bounded(int(std::size(kKeypad)))];
            // 退出程序 ends the program, as it should: that one press is
            // left out, the focus moves on instead.
            if (!kioskWithPin && QApplication::focusWidget() == main->cmdExit &&
                (key == Qt::Key_Enter || key == Qt::Key_Slash))
                key = Qt::Key_Down;
            trail << QStringLiteral("%1@%2").arg(QKeySequence(key).toString(),
                                                 QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
            if (trail.size() > 12)
                trail.removeFirst();
            if (window) {
                visited.insert(window->objectName());
                QTest::keyClick(window->windowHandle(), key, Qt::KeypadModifier);
            }
            return;
        }
        if (idle(*main) || escapes == kMostEscapes) {
            driver.stop();
            done = true;
            if (!idle(*main)) {
                stranded += QStringLiteral("shown: %1; the keyboard goes to %2")
                               .arg(shownWindows(main.get()), window ? window->objectName() : QStringLiteral("nothing"));
                // Let a modal window go, so that the test can end.
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w != main.get() && w->isVisible())
                        w->close();
            }
            return;
        }
        ++escapes;
        if (window)
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    });
    driver.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20 * 60 * 1000));
    EXPECT_TRUE(stranded.isEmpty()) << stranded.toStdString();
    // The walk went beyond the main screen.
    EXPECT_GE(visited.size(), 3) << QStringList(visited.begin(), visited.end()).join(' ').toStdString();
    qInfo() << "keys went to" << visited;
    if (kioskWithPin) {
        EXPECT_TRUE(visited.contains(QStringLiteral("frmPin"))) << "the walk met the PIN prompt";
    }
    EXPECT_TRUE(idle(*main));
    EXPECT_EQ(QApplication::activeWindow(), main.get());

    main.reset();
    setMainScreen(nullptr);
    setPrinter(nullptr);
    setWallpaperSetter(nullptr);
    setKioskOption(false);
    setOperatorPin(QString());
    resetOperatorPinLock();
}

TEST(RandomKeys, EscAloneReachesTheIdleMainScreenAfterTwoThousandKeypadKeys)
{
    walkTheKeypad(false);
}

TEST(RandomKeys, AKioskWithAPinIsNeverStrandedInThePinPrompt)
{
    walkTheKeypad(true);
}

} // namespace

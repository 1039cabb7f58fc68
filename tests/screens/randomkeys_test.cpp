#include "printfixture.h"
#include "testsupport.h"

#include "apps/xingqu/studioscreens.h"
#include "compose/frmxqpai.h"
#include "controls/lqcommand.h"
#include "platform/kiosk.h"
#include "platform/operatorpin.h"
#include "platform/settings.h"
#include "shell/appstate.h"
#include "shell/operatorlock.h"
#include "shell/screens.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>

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

// Every key of the keyboard a guest may reach: letters, the digit row,
// function keys, the editing and navigation keys, Esc, and the keypad's.
std::vector<Qt::Key> wholeKeyboard()
{
    std::vector<Qt::Key> keys(std::begin(kKeypad), std::end(kKeypad));
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
        keys.push_back(Qt::Key(k));
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k)
        keys.push_back(Qt::Key(k));
    for (Qt::Key k : {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backspace, Qt::Key_Return,
                      Qt::Key_Space, Qt::Key_Menu, Qt::Key_Print, Qt::Key_Pause})
        keys.push_back(k);
    return keys;
}

// How a walk presses its keys.
struct Walk {
    bool kioskWithPin = false;
    bool wholeKeyboard = false; // else the keypad alone
    quint32 seed = 18;
    int keys = 2000;
};

// A small frame library: two categories of frames with a white window, and
// no thumbnails or masks made yet, as on a fresh program folder.
void writeFrameLibrary(const QString &programFolder)
{
    const QColor borders[] = {QColor(220, 60, 60), QColor(60, 160, 220), QColor(240, 200, 40)};
    for (const QString &category : {QStringLiteral("花边"), QStringLiteral("卡通")}) {
        ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("/bkg/") + category));
        for (int i = 0; i < 3; ++i) {
            QImage frame(640, 480, QImage::Format_RGB888);
            frame.fill(borders[i]);
            QPainter(&frame).fillRect(QRect(60 + 20 * i, 50, 500 - 40 * i, 380), Qt::white);
            ASSERT_TRUE(frame.save(QStringLiteral("%1/bkg/%2/frame%3.bmp").arg(programFolder, category).arg(i), "BMP"));
        }
    }
}

// Every file under `root` with its size and modification time, by relative
// path; folders whose relative path starts with one of `skipped` are left out.
QMap<QString, QString> fileStamps(const QString &root, const QStringList &skipped)
{
    QMap<QString, QString> stamps;
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        const QString relative = QDir(root).relativeFilePath(file.filePath());
        if (std::any_of(skipped.begin(), skipped.end(), [&](const QString &s) { return relative.startsWith(s); }))
            continue;
        stamps.insert(relative, QStringLiteral("%1 %2").arg(file.size()).arg(file.lastModified().toMSecsSinceEpoch()));
    }
    return stamps;
}

// The studio's own caches: the frame library's thumbnails ("s…") and masks
// ("m…") made beside a frame on its first use, and skin.jpg, which holds the
// skin of the last screen shown (the about box has a skin of its own).
bool isStudioCache(const QString &relative)
{
    if (relative == QLatin1String("skin.jpg"))
        return true;
    if (!relative.startsWith(QLatin1String("bkg/")))
        return false;
    const QString name = QFileInfo(relative).fileName();
    return name.startsWith(QLatin1Char('s')) || name.startsWith(QLatin1Char('m'));
}

// What the walk changed that it may not: files of the program folder outside
// the photo sets, the export folder and the studio's caches.
QStringList forbiddenChanges(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList changes;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value() && !isStudioCache(it.key()))
            changes << it.key();
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            changes << it.key() + QStringLiteral(" (removed)");
    return changes;
}

QMap<QString, QString> storedSettings()
{
    QMap<QString, QString> values;
    const QStringList counts{QStringLiteral("printcount"), QStringLiteral("paperleft")};
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("xqpai"), QStringLiteral("xqpai"));
    store.beginGroup(QStringLiteral("config"));
    for (const QString &key : store.childKeys())
        if (!counts.contains(key))
            values.insert(key, store.value(key).toString());
    return values;
}

// Random key presses (a fixed seed) on the real studio with the virtual
// camera, scripted prompts and printer, from the idle main screen; then Esc
// alone, pressed a bounded number of times, reaches the idle main screen
// again. Outside kiosk mode only pressing 退出程序 is left out, since it ends
// the program; a kiosk with an operator's PIN asks for the PIN there (and at
// the operator's other buttons), which random keys do not know, so nothing of
// the operator's may happen: no operator's screen, no quitting, no set
// deleted, no file written outside the photo sets and the export folder. The
// keys are pressed from the event loop, so a screen that opens a modal window
// of its own still gets the next key.
void walk(const Walk &how)
{
    qputenv("XQPAI_CAMERA", "test");
    QTemporaryDir dataHome; // where a wallpaper would be written
    const QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    setKioskOption(how.kioskWithPin);
    ASSERT_TRUE(setOperatorPin(how.kioskWithPin ? QStringLiteral("80417263") : QString()));
    int quits = 0;
    setOperatorQuit([&quits] { ++quits; });
    PhotoSetFolder sets;
    if (how.wholeKeyboard) {
        writeFrameLibrary(sets.folder.path());
        ASSERT_TRUE(QDir().mkpath(sets.folder.file(QStringLiteral("photo")))); // as the studio's start makes it
    }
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
    const QStringList setsAndExports{QStringLiteral("photo/"), QStringLiteral("export/")};
    auto main = std::make_unique<frmXqpai>();
    setMainScreen(main.get());
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_TRUE(idle(*main));
    // What the studio itself writes at its start (the skin picture) is not
    // the guests'.
    const auto filesBefore = fileStamps(sets.folder.path(), setsAndExports);
    const auto settingsBefore = storedSettings();

    const std::vector<Qt::Key> keys = wholeKeyboard();
    constexpr int kMostEscapes = 40;
    QRandomGenerator random(how.seed);
    int sent = 0, escapes = 0;
    bool done = false;
    QString stranded;
    QStringList trail, operatorSteps;
    QSet<QString> visited;  // the windows the keys went to
    QSet<QString> shotSets; // sets that held a shot when looked at
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *window = keyboardWindow();
        if (!window && stranded.isEmpty())
            stranded = QStringLiteral("no window has the keyboard after key %1 (%2); main visible %3 enabled %4 begin %5 print %6")
                           .arg(sent).arg(trail.join(' ')).arg(main->isVisible()).arg(main->isEnabled())
                           .arg(main->cmdBegin->isEnabled()).arg(main->cmdPrint->isEnabled());
        if (how.kioskWithPin) {
            for (const QWidget *w : QApplication::topLevelWidgets()) {
                const QString name = QString::fromLatin1(w->metaObject()->className());
                const bool history = name == QLatin1String("xq::frmPrint2") && appState().BrowseOnly;
                if (operatorSteps.size() < 3 && w->isVisible() && (history || name == QLatin1String("xq::frmMBSet") ||
                                       name == QLatin1String("xq::frmMBMgr")))
                    operatorSteps << QStringLiteral("%1 shown after key %2 (%3)").arg(name).arg(sent).arg(trail.join(' '));
            }
            if (!appState().PhotoSetPath.isEmpty() && QFileInfo::exists(appState().PhotoSetPath + QStringLiteral("1.bmp")))
                shotSets.insert(appState().PhotoSetPath);
        }
        if (sent < how.keys) {
            ++sent;
            // Half of a whole-keyboard walk is the keypad, as a guest would
            // mostly press it, so that the walk gets as far as the shots.
            const bool keypad = !how.wholeKeyboard || random.bounded(2);
            Qt::Key key = keypad ? kKeypad[random.bounded(int(std::size(kKeypad)))]
                                 : keys[size_t(random.bounded(int(keys.size())))];
            Qt::KeyboardModifiers modifiers = Qt::KeypadModifier;
            if (!keypad) {
                // Mostly plain keys, some held with Shift, Ctrl, Alt or Ctrl+Alt.
                const Qt::KeyboardModifiers chords[] = {Qt::NoModifier, Qt::NoModifier, Qt::NoModifier,
                                                        Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                                        Qt::ControlModifier, Qt::AltModifier,
                                                        Qt::ControlModifier | Qt::AltModifier};
                modifiers = chords[random.bounded(int(std::size(chords)))];
                if (std::find(std::begin(kKeypad), std::end(kKeypad), key) != std::end(kKeypad) &&
                    random.bounded(2))
                    modifiers |= Qt::KeypadModifier;
            }
            // 退出程序 ends the program, as it should: that one press is
            // left out, the focus moves on instead.
            if (!how.kioskWithPin && QApplication::focusWidget() == main->cmdExit &&
                (key == Qt::Key_Enter || key == Qt::Key_Slash))
                key = Qt::Key_Down;
            trail << QStringLiteral("%1@%2").arg(QKeySequence(key | modifiers).toString(),
                                                 QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
            if (trail.size() > 12)
                trail.removeFirst();
            if (window) {
                visited.insert(window->objectName());
                QTest::keyClick(window->windowHandle(), key, modifiers);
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
    qInfo() << "keys went to" << visited << "sets with shots" << shotSets.size();
    if (how.kioskWithPin) {
        EXPECT_TRUE(visited.contains(QStringLiteral("frmPin"))) << "the walk met the PIN prompt";
        EXPECT_TRUE(operatorSteps.isEmpty()) << operatorSteps.join('\n').toStdString();
        EXPECT_EQ(quits, 0);
        for (const QString &set : shotSets)
            EXPECT_TRUE(QFileInfo::exists(set + QStringLiteral("1.bmp"))) << set.toStdString();
    }
    EXPECT_TRUE(idle(*main));
    EXPECT_EQ(QApplication::activeWindow(), main.get());
    if (how.wholeKeyboard) {
        // Only the walk's own sets and exports, the studio's caches and the
        // print counts may have changed; nothing went to the desktop.
        const QStringList changed = forbiddenChanges(filesBefore, fileStamps(sets.folder.path(), setsAndExports));
        EXPECT_TRUE(changed.isEmpty()) << changed.join(' ').toStdString();
        EXPECT_EQ(storedSettings(), settingsBefore);
        EXPECT_TRUE(folderEntries(dataHome.path()).isEmpty()) << folderEntries(dataHome.path()).join(' ').toStdString();
        EXPECT_TRUE(wallpapers.isEmpty());
    }

    main.reset();
    setMainScreen(nullptr);
    setPrinter(nullptr);
    setWallpaperSetter(nullptr);
    setKioskOption(false);
    setOperatorPin(QString());
    resetOperatorPinLock();
    setOperatorQuit({});
    qputenv("XDG_DATA_HOME", previousDataHome);
}

TEST(RandomKeys, EscAloneReachesTheIdleMainScreenAfterTwoThousandKeypadKeys)
{
    walk({});
}

TEST(RandomKeys, AKioskWithAPinIsNeverStrandedInThePinPrompt)
{
    walk({.kioskWithPin = true});
}

// The whole keyboard, chords included, on a kiosk with a PIN and a frame
// library whose masks are made while the keys go on.
class WholeKeyboard : public ::testing::TestWithParam<quint32> {};

TEST_P(WholeKeyboard, AKioskGuestNeitherCrashesNorBypassesThePinNorWritesOutsideTheSets)
{
    walk({.kioskWithPin = true, .wholeKeyboard = true, .seed = GetParam(), .keys = 3000});
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeKeyboard, ::testing::Values(7u, 29u, 4242u));

} // namespace

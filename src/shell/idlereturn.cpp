#include "shell/idlereturn.h"

#include "platform/clock.h"
#include "platform/kiosk.h"
#include "platform/log.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "shell/appstate.h"
#include "shell/mainscreen.h"
#include "shell/screenrules.h"
#include "shell/screens.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace xq {
namespace {

constexpr int kDefaultSeconds = 120;
constexpr int kLongestSeconds = 3600;
// How often the time without input is looked at.
constexpr int kCheckMs = 1000;
// Steps one return may take before it gives up (a cancel that refuses), and
// event loop passes it waits for a closed dialog's own loop to end.
constexpr int kMostSteps = 16;
constexpr int kMostWaits = 100;

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

bool isInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        // Only what comes from the window system is a person's; events the
        // program sends itself (the keypad path's own presses) are not.
        return event->spontaneous();
    default:
        return false;
    }
}

bool shown(const QWidget *window)
{
    return window->isVisible() && window->windowType() != Qt::ToolTip;
}

// The customer screens in front of the main screen, the modal one (the
// editor) first.
QList<QWidget *> screensInFront()
{
    QList<QWidget *> screens;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != mainScreen() && shown(window) && isScreen(window))
            screens.append(window);
    std::stable_partition(screens.begin(), screens.end(), [](const QWidget *w) { return w->isModal(); });
    return screens;
}

// Dialogs and lists without rules of their own: pop-up lists, message and
// question boxes, file, colour, font and input dialogs.
QList<QWidget *> plainDialogs()
{
    QList<QWidget *> dialogs;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (shown(window) && !isScreen(window) &&
            (window->windowType() == Qt::Popup || window->isModal() || qobject_cast<QDialog *>(window)))
            dialogs.append(window);
    return dialogs;
}

bool mainScreenIdle()
{
    const AppState &state = appState();
    return state.CurTemplateId == 0 && !state.ReshootPending;
}

class IdleWatch : public QObject {
public:
    explicit IdleWatch(int seconds) : timeoutMs_(qint64(seconds) * 1000), lastInput_(clock().milliseconds())
    {
        qApp->installEventFilter(this);
        connect(check_, &QTimer::timeout, this, &IdleWatch::check);
        check_->start(kCheckMs);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (isInput(event)) {
            lastInput_ = clock().milliseconds();
            ++inputs_;
        }
        return false;
    }

private:
    void check()
    {
        baseLevel_ = std::min(baseLevel_, loopLevel());
        if (stepsLeft_ > 0 || clock().milliseconds() - lastInput_ < timeoutMs_)
            return;
        const QList<QWidget *> front = screensInFront();
        // A guest's choice left on the idle main screen is for no next guest.
        bool away = !mainScreenIdle() || guestChoicesHeld() || !plainDialogs().isEmpty();
        for (const QWidget *screen : front) {
            // The operator at work, or the customer waiting for a print.
            if (isOperatorScreen(screen) || screenBusy(screen)) {
                restartCount();
                return;
            }
            away = true;
        }
        if (!away) {
            restartCount();
            return;
        }
        logWarning(QStringLiteral("no input for %1 s: back to the idle main screen").arg(timeoutMs_ / 1000));
        stepsLeft_ = kMostSteps;
        waitsLeft_ = kMostWaits;
        inputsBefore_ = inputs_;
        step();
    }

    // One thing at a time, each in an event loop pass of its own: a dialog
    // closed here ends its event loop only once this step has returned, and
    // the screen that opened it must not be cancelled (and perhaps deleted)
    // while its code still waits on that dialog.
    void step()
    {
        // Someone came back meanwhile: what is on the screen is theirs now.
        if (inputs_ != inputsBefore_) {
            logWarning(QStringLiteral("input during the idle return: it stops"));
            return finish();
        }
        // A dialog of the last step may still be ending its event loop.
        if (loopLevel() >= waitBelow_ && --waitsLeft_ > 0)
            return QTimer::singleShot(0, this, &IdleWatch::step);
        waitBelow_ = INT_MAX;
        if (const QList<QWidget *> dialogs = plainDialogs(); !dialogs.isEmpty()) {
            for (QWidget *dialog : dialogs) {
                logWarning(QStringLiteral("nobody at the booth: closing %1 \"%2\"")
                               .arg(QLatin1String(dialog->metaObject()->className()), dialog->windowTitle()));
                // A message box closes with its Esc answer; other dialogs are cancelled.
                if (auto *plain = qobject_cast<QDialog *>(dialog); plain && !qobject_cast<QMessageBox *>(dialog))
                    plain->reject();
                else
                    dialog->close();
                waitForLoopOf(dialog);
            }
            return next();
        }
        QWidget *target = nextToCancel();
        if (!target) {
            if (QWidget *main = mainScreen(); main && (!main->isVisible() || guestChoicesHeld()))
                showIdleMainScreen();
            return finish();
        }
        {
            const UnattendedAnswers nobodyThere;
            waitForLoopOf(target);
            if (!runScreenCancel(target) && target != mainScreen())
                target->close(); // a screen without a cancel of its own
        }
        // Home at once: nothing is left for a later step to do.
        if (waitBelow_ == INT_MAX && plainDialogs().isEmpty() && !nextToCancel() && mainScreen() &&
            mainScreen()->isVisible())
            return finish();
        next();
    }

    // The screen in front, else the main screen while a set is under way.
    static QWidget *nextToCancel()
    {
        const QList<QWidget *> front = screensInFront();
        if (!front.isEmpty())
            return front.constFirst();
        return mainScreenIdle() ? nullptr : mainScreen();
    }

    void finish()
    {
        stepsLeft_ = 0;
        restartCount();
    }

    void next()
    {
        if (--stepsLeft_ <= 0) {
            logWarning(QStringLiteral("the idle return did not reach the idle main screen"));
            return finish();
        }
        QTimer::singleShot(0, this, &IdleWatch::step);
    }

    void restartCount() { lastInput_ = clock().milliseconds(); }

    // A modal window above the booth's own event loop runs one of its own
    // (a dialog's exec): the next step waits until that has ended.
    void waitForLoopOf(const QWidget *window)
    {
        if (window->isModal() && loopLevel() > baseLevel_)
            waitBelow_ = loopLevel();
    }

    const qint64 timeoutMs_;
    qint64 lastInput_;
    QTimer *check_ = new QTimer(this);
    int stepsLeft_ = 0; // above 0 while a return is under way
    int waitsLeft_ = 0;
    quint64 inputs_ = 0;       // every input seen
    quint64 inputsBefore_ = 0; // the count when the return began
    int waitBelow_ = INT_MAX;  // the loop level the next step waits to fall under
    int baseLevel_ = INT_MAX;  // the level of the event loop the booth runs in
};

} // namespace

int idleTimeoutSeconds()
{
    const QString text = readSetting(QStringLiteral("idletimeout")).trimmed();
    if (text.isEmpty())
        return kDefaultSeconds;
    bool number = false;
    const int seconds = text.toInt(&number);
    if (number && seconds >= 1 && seconds <= kLongestSeconds)
        return seconds;
    logWarning(QStringLiteral("idletimeout \"%1\" is not 1 … %2 seconds: %3 used")
                   .arg(text)
                   .arg(kLongestSeconds)
                   .arg(kDefaultSeconds));
    return kDefaultSeconds;
}

std::unique_ptr<QObject> watchForIdle()
{
    if (!kioskMode())
        return nullptr;
    return std::make_unique<IdleWatch>(idleTimeoutSeconds());
}

} // namespace xq

/*
 * Runs operator-only actions behind a PIN prompt and watches the whole program for the Ctrl+Alt+Q
 * chord in kiosk mode. Both paths share one remembered prompt, so a second request while it shows
 * is dropped.
 */
#include "shell/operatorlock.h"

#include "platform/kiosk.h"
#include "platform/operatorpin.h"
#include "shell/frmpin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace xq {
namespace {

// Only one prompt at a time: a second request while one is open is dropped.
QPointer<frmPin> &lastPrompt()
{
    // QPointer goes null once the prompt is deleted, so a closed prompt no longer blocks new ones.
    static QPointer<frmPin> prompt;
    return prompt;
}

bool promptOpen()
{
    return lastPrompt() && lastPrompt()->isVisible();
}

class QuitKey : public QObject {
public:
    using QObject::QObject;
    std::function<void()> quit;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !quit)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier;
        // Ctrl and Alt must both be held; extra modifiers such as Shift still match.
        if (key->key() != Qt::Key_Q || (key->modifiers() & chord) != chord || !kioskMode())
            return false;
        // Pressed again while its prompt is open, it does nothing more.
        if (!key->isAutoRepeat() && !promptOpen())
            asOperator(QApplication::activeWindow(), quit);
        // The chord is consumed even when repeated or ignored, so no window sees it.
        return true;
    }
};

} // namespace

void asOperator(QWidget *owner, std::function<void()> action, std::function<void()> refused)
{
    if (!kioskMode() || !operatorPinSet()) {
        action();
        return;
    }
    if (promptOpen())
        return;
    auto *prompt = new frmPin(owner, std::move(action), std::move(refused));
    lastPrompt() = prompt;
    prompt->show();
}

void setOperatorQuit(std::function<void()> quit)
{
    // Built once; later calls only replace `quit`, and an empty one makes the filter let every key
    // pass.
    static QuitKey *filter = [] {
        auto *f = new QuitKey(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    filter->quit = std::move(quit);
}

} // namespace xq

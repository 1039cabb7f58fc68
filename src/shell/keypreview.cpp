/*
 * Previews key presses for one screen through an application-wide event filter, and maps keypad
 * keys to digits.
 */
#include "shell/keypreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace xq {

KeyPreview::KeyPreview(QWidget *screen, Handler handler)
    : QObject(screen), screen_(screen), handler_(std::move(handler))
{
    // Installed on the whole application because keys go to whichever child has the focus. The
    // screen is the parent, so the filter goes away with it.
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target != screen_ && !screen_->isAncestorOf(target))
        return false;
    // A key is delivered to the focus widget and then to its parents; only
    // the first delivery is previewed.
    QWidget *focus = QApplication::focusWidget();
    const bool focusInside = focus && (focus == screen_ || screen_->isAncestorOf(focus));
    // With the focus on a button inside the screen, only the press sent to that button reaches the
    // handler, not its repeats to the parents. With the focus elsewhere, only the screen's own
    // delivery does.
    if (target != (focusInside ? focus : screen_))
        return false;
    return handler_(static_cast<QKeyEvent *>(event));
}

int keypadDigit(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::KeypadModifier))
        return -1;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    // With NumLock off the keypad sends these navigation keys, still flagged as keypad keys. They
    // map by their place on the pad; End, for example, sits where 1 is.
    switch (key) {
    case Qt::Key_Insert: return 0;
    case Qt::Key_End: return 1;
    case Qt::Key_Down: return 2;
    case Qt::Key_PageDown: return 3;
    case Qt::Key_Left: return 4;
    case Qt::Key_Clear: return 5;
    case Qt::Key_Right: return 6;
    case Qt::Key_Home: return 7;
    case Qt::Key_Up: return 8;
    case Qt::Key_PageUp: return 9;
    default: return -1;
    }
}

} // namespace xq

#pragma once
#include <QList>
#include <functional>

class QWidget;

namespace xq {

class LQCommand;

// The rules every screen of the studio follows, so that the numeric keypad
// alone drives it, with or without a window manager. Each screen calls both
// functions once, after it has made its controls.

// - Shown, the screen takes the keyboard focus: its window is activated and
//   `firstFocus` gets the focus; when that cannot take it (null, disabled or
//   hidden), the first keypad button that can, else the screen itself.
//   Enabled again, or freed by a message box that closes, it takes the
//   keyboard back.
// - A close through the window system (a window manager's close button,
//   Alt+F4) runs `cancel` instead, just after the close request has been
//   refused; an empty `cancel` simply refuses it. A close from code goes ahead.
// - The second click of a double-click never lands on it: a mouse press that
//   makes a double-click with the last press made before the screen appeared
//   (within the double-click interval and distance) is ignored, together with
//   its release. Presses of a person only: events made by code carry no time
//   stamp and always pass.
void installScreenRules(QWidget *screen, std::function<void()> cancel, QWidget *firstFocus = nullptr);

// The keypad buttons of `screen`, in its visual order (top to bottom). Down
// (keypad 2 with Num Lock off) and Tab move the focus from one of them to the
// next one that is enabled, visible and on the screen, Up (keypad 8) and
// Shift+Tab to the previous one. Down acts as Tab, so the walk wraps round as
// Tab does: Down on the last reaches the first, Up on the first the last.
// From the screen itself, Down reaches the first and Up the last. Enter,
// keypad Enter and keypad "/" press the focused button.
// Every other control of the screen (made before the call or before the
// screen is shown) takes the focus only from a click. Calling it again
// replaces the chain; an empty list leaves the screen without keypad buttons.
void setKeypadChain(QWidget *screen, const QList<LQCommand *> &buttons);

// True when `widget` is a button of its screen's keypad chain (it takes
// Enter itself).
bool isKeypadButton(const QWidget *widget);

} // namespace xq

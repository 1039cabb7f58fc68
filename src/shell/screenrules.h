#pragma once
#include <QList>
#include <functional>

class QKeyEvent;
class QWidget;

namespace xq {

// The rules every screen of the studio follows, so that the numeric keypad
// alone drives it, with or without a window manager. Each screen calls
// installScreenRules and setKeypadPath once, after it has made its controls.

// - Shown, the screen takes the keyboard focus: its window is activated and
//   `firstFocus` gets the focus; when that cannot take it (null, disabled or
//   hidden), the first control of the keypad path that can, else the screen
//   itself. Enabled again, or freed by a dialog that closes, it takes the
//   keyboard back, and the focus returns to the control that had it when the
//   dialog opened (see markDiscarding for the exception).
// - Esc and keypad "*" (a plain "*" too, unless a text box has the focus) run
//   `cancel`, or the cancel key's own action where setCancelKey gave one.
// - A close through the window system (a window manager's close button,
//   Alt+F4) runs `cancel` instead, just after the close request has been
//   refused; an empty `cancel` simply refuses it. A close from code goes ahead.
// - The second click of a double-click never lands on it: a mouse press that
//   makes a double-click with the last press made before the screen appeared
//   (within the double-click interval and distance) is ignored, together with
//   its release. Presses of a person only: events made by code carry no time
//   stamp and always pass.
// - Every control that has the focus, on any window of the program, wears the
//   one focus mark: a thick black-yellow-black ring round it.
// - Every dialog or pop-up list of the program without rules of its own
//   (message and question boxes, file, colour and font dialogs, a combo box's
//   open list) takes keypad "*" as its Esc (the cancel or 否 answer) and
//   keypad "/" as its Enter; a modal one takes the keyboard when shown. In
//   kiosk mode a dialog has no title bar (so no minimise or close button
//   under a window manager) and stays above the screens.
// - A keypad digit pressed with Num Lock on that the screen has no use for
//   (its key preview did not take it, no text box has the focus) acts as the
//   arrow printed on its key, on screens and dialogs alike: 8 Up, 2 Down,
//   4 Left, 6 Right.
// - A screen that is hidden takes no keys: one that has just handed over
//   never acts on a key meant for the next screen.
void installScreenRules(QWidget *screen, std::function<void()> cancel, QWidget *firstFocus = nullptr);

// What Esc and keypad "*" do on `screen` when that differs from what a close
// through the window system does (the main screen: a close ends the program,
// the cancel key never does).
void setCancelKey(QWidget *screen, std::function<void()> cancel);

// While `busy` answers true the screen is at work for the customer (a print
// on its way): a booth left alone does not leave it meanwhile.
void setBusyWhile(QWidget *screen, std::function<bool()> busy);

// Whether `window` is a screen with these rules, and whether it is busy.
bool isScreen(const QWidget *window);
bool screenBusy(const QWidget *window);

// Does on `screen` what Esc does: its cancel key's action, else its cancel.
// False when the screen has neither.
bool runScreenCancel(QWidget *screen);

// Sees every key press made on `screen`, with the control it goes to (the one
// with the focus, or the screen), before the keypad path and that control do;
// returns true when it took the key.
void setKeyPreview(QWidget *screen, std::function<bool(QWidget *, QKeyEvent *)> handler);

// The keypad path of `screen`: groups in visual order, top to bottom, each a
// row of controls that belong together, left to right. Any focusable control
// may be in it (image buttons, buttons, check boxes, lists, combo boxes,
// sliders, clickable pictures).
// - Down (keypad 2 with Num Lock off) moves the focus to the next group that
//   has a control able to take it, Up (keypad 8) to the previous one; the walk
//   wraps round. In the group reached, the control in the same column takes
//   it, else the first one that can. From the screen itself, Down reaches the
//   first group and Up the last.
// - Left and Right (keypad 4 and 6) move inside a group, round its ends; in a
//   group of one they go to the control.
// - Tab and Shift+Tab walk every control of the path one by one, round.
// - A control that moves through items of its own keeps the arrows of its
//   axis while it can move: a list or a grid keeps them all, a combo box Up
//   and Down, a slider or a scroll bar those along its length, a text box
//   Left and Right. At its first or last item (a slider at its end) the
//   arrow moves along the path as above.
// - A combo box never applies a choice on an arrow: its Up or Down opens its
//   list with the next choice highlighted; in the open list Up and Down move
//   the highlight, Enter takes it (as a click in the list does) and Esc
//   closes the list unchanged. At the list's first or last choice the arrow
//   closes it unchanged and moves along the path.
// - Enter, keypad Enter and keypad "/" press the focused control of the path:
//   a button is clicked, a check box toggled, a combo box opens its list, a
//   list or a grid opens its current item, a slider or a scroll bar does
//   nothing (in a dialog, Enter then goes on to the default button), and any
//   other control (a picture that takes clicks) gets a click in its middle.
// - When the focused control greys out or disappears, the focus goes to its
//   neighbour in the same group (the next, else the previous one), and only
//   when the group has none to the next group that can take it.
// Every other control of the screen (made before the call or before the
// screen is shown) takes the focus only from a click. Calling it again
// replaces the path; an empty list leaves the screen without one.
void setKeypadPath(QWidget *screen, const QList<QList<QWidget *>> &groups);

// A control that deletes or discards. After a dialog the focus never comes
// back to it (its neighbour in the path takes it instead), so that an Enter
// meant for the dialog cannot throw something away.
void markDiscarding(QWidget *control);

// True when `widget` is a control of its screen's keypad path (it takes
// Enter itself).
bool inKeypadPath(const QWidget *widget);

} // namespace xq

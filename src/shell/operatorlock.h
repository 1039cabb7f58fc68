#pragma once
#include <functional>

class QWidget;

namespace xq {

// Runs `action` once the operator has shown the PIN: at once outside kiosk
// mode or while no PIN is set (kiosk mode then hides the operator's controls
// instead, see operatorControlsShown), else after the PIN prompt in front of
// `owner` accepted it. `refused` runs when the prompt is cancelled.
void asOperator(QWidget *owner, std::function<void()> action, std::function<void()> refused = {});

// The operator's key combination Ctrl+Alt+Q: in kiosk mode, pressed on any
// window of the program, it runs `quit`, after the PIN prompt when a PIN is
// set. An empty function turns the combination off.
void setOperatorQuit(std::function<void()> quit);

} // namespace xq

#pragma once
#include <QObject>
#include <memory>

namespace xq {

// The seconds a customer screen waits without input before a booth in kiosk
// mode goes back to its start: the setting "idletimeout", 1 … 3600; missing,
// 0, not a number or out of that range it is 120 (logged when set).
int idleTimeoutSeconds();

// In kiosk mode, watches the program's key, mouse, wheel and touch input for
// as long as the returned object lives; outside kiosk mode returns null.
// When a customer screen has had none for idleTimeoutSeconds(), the booth
// goes back to the idle main screen as the customer's own cancels take it:
// pop-up lists and dialogs close first (answered as Esc answers them), then
// each screen in front runs its cancel, the main screen's giving up the set
// last, with nobody asked (see UnattendedAnswers). A set with shots stays in
// the history, an empty one goes. The idle main screen, the operator's
// screens and a busy screen (a print on its way) are left as they are, the
// last two restarting the count.
std::unique_ptr<QObject> watchForIdle();

} // namespace xq

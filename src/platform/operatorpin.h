#pragma once
#include <QString>

namespace xq {

// The operator's PIN, which guards the studio's operator controls in kiosk
// mode. The settings keep it under "operatorpin" only as a salted hash,
// "pbkdf2-sha256$ITERATIONS$SALT$HASH" (salt and hash in base64); empty
// means no PIN is set.

// 4 to 12 digits.
bool validOperatorPin(const QString &pin);

// The stored form of `pin`, with a fresh random salt.
QString hashOperatorPin(const QString &pin);

// Whether `pin` is the one `stored` was made from (compared in constant
// time). A stored form that is not a well-formed hash matches nothing.
bool operatorPinMatches(const QString &stored, const QString &pin);

// Whether the settings hold a PIN. A damaged stored form counts as one: it
// refuses every PIN until the operator sets a new one.
bool operatorPinSet();

// Stores the hash of `pin` (a valid one), or clears the PIN when `pin` is
// empty; false when the settings did not keep it.
bool setOperatorPin(const QString &pin);

// Run at start: a PIN the operator wrote into the settings in the clear
// (4 to 12 digits) is replaced by its hash; a damaged stored form is logged.
void hashClearOperatorPin();

// Whether the operator's controls are offered: always outside kiosk mode; in
// kiosk mode only while a PIN guards them.
bool operatorControlsShown();

// An entered PIN, checked against the settings. Three wrong ones in a row
// lock every check for a minute of this run (the steady clock); a right
// one starts the count again.
enum class PinCheck { Right, Wrong, Locked };
PinCheck checkOperatorPin(const QString &pin);

// Milliseconds until the lock ends; 0 while checks are open.
qint64 operatorPinLockLeft();

// For tests: no wrong PIN counted, no lock.
void resetOperatorPinLock();

} // namespace xq

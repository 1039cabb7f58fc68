#pragma once

namespace xq {

// Kiosk mode: the studio runs as a shop's booth (it fills the display, the
// operator's screens ask for the operator's PIN, an idle booth goes back to
// its start, prints and paper are counted). Off unless the settings say
// "kiosk=1" or the program was started with "--kiosk".
bool kioskMode();

// Takes "--kiosk" out of the program's arguments, before the application
// object sees them, and remembers it for kioskMode().
void takeKioskOption(int &argc, char **argv);

// For tests: turns the command-line form on or off.
void setKioskOption(bool on);

} // namespace xq

#pragma once
#include <QSize>

class QWindow;

namespace xq {

// Every screen of the studio is laid out for this size.
inline constexpr QSize kScreenSize{800, 600};

// The largest factor at which `screen` fits inside `display` with its aspect
// kept: a landscape display is filled in height, a portrait one in width.
// 1 when either size is empty.
double fitFactor(QSize display, QSize screen = kScreenSize);

// The factor "scale=" in the settings asks for, or 0 when it is unset or
// unusable (not a number, or outside 0.5 to 4; such a value is logged).
double scaleSetting();

// The display's size in device pixels: the X server's primary monitor, else
// its first monitor, else the whole root window. Empty without an X display.
QSize displaySize();

// Chooses how large the studio's screens are drawn, before the application
// object exists: in kiosk mode the factor that fills the display, otherwise
// the one "scale=" asks for. Qt then lays out and paints every window at that
// factor, so text and buttons are drawn at the display's own resolution.
// A factor the user gave Qt in its environment is left as it is. Returns the
// factor chosen here (1 when none).
double prepareDisplayScale();

// Logs the pixel ratio a shown screen is drawn at, when it is not 1, so the
// operator can see what the scaling did.
void logScreenScale(const QWindow *window);

} // namespace xq

#pragma once

class QUrl;

namespace xq {

// Opens a web or mail address with the desktop's own handler (a browser, a
// mail program). A shop's booth (kiosk mode) opens nothing: a guest must not
// reach another program; the log notes the address instead. False when
// nothing was opened.
bool openAddress(const QUrl &address);

} // namespace xq

#pragma once
#include <QString>

namespace xq {

// Where a kiosk's guests save their sheets, since they get no file dialog:
// the setting "exportdir" (a folder; one not given from the root lies in the
// program folder), or "export" in the program folder when it is not set. The
// operator may name a removable drive's folder there.
QString exportFolder();

// The name a guest typed made a file name in the export folder, ".bmp"
// added unless it ends so; empty when it is not a plain name: no folder part
// ("/" or "\"), none of : * ? " < > | (a memory stick takes none of them), not
// starting with a dot, no control characters, 1 to kLongestGuestName
// characters.
constexpr int kLongestGuestName = 64;
QString guestFileName(const QString &typed);

// `stem` + ".bmp", or when `folder` has that name already, the first of
// stem-2.bmp, stem-3.bmp, … it does not have; empty when none is free.
QString unusedBitmapName(const QString &folder, const QString &stem);

} // namespace xq

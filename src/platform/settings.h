#pragma once
#include <QString>

namespace xq {

// The per-user settings store shared by xingqu and camtune: text values under
// the application "xqpai", section "config". Reads and writes never fail
// loudly; a missing key reads as `def`.
QString readSetting(const QString &key, const QString &def = QString());
void writeSetting(const QString &key, const QString &value);

// A choice a guest makes on the screens (self-timer, paper, zoom, preview
// mode). Outside kiosk mode it is stored as writeSetting stores it. In kiosk
// mode it lasts for the guest's session only: readSetting returns it over the
// stored value, which stays the operator's, until endGuestSession().
void writeGuestSetting(const QString &key, const QString &value);
// Whether a guest's choice differs from the stored values.
bool guestChoicesHeld();
// The guest's session is over: every choice kept for it is dropped, so the
// operator's stored values read again. True when there were any.
bool endGuestSession();

// Reads a whole number; false when the key is missing, empty or not numeric,
// in which case the caller keeps what it had.
bool readSettingInt(const QString &key, int &value);

// The file that holds the settings store.
QString settingsFile();

} // namespace xq

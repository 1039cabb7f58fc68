#pragma once
#include <QString>

namespace xq {

// The per-user settings store shared by xingqu and camtune: text values under
// the application "xqpai", section "config". Reads and writes never fail
// loudly; a missing key reads as `def`.
QString readSetting(const QString &key, const QString &def = QString());
void writeSetting(const QString &key, const QString &value);

// Reads a whole number; false when the key is missing, empty or not numeric,
// in which case the caller keeps what it had.
bool readSettingInt(const QString &key, int &value);

// The file that holds the settings store.
QString settingsFile();

} // namespace xq

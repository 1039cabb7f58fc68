#include "platform/settings.h"

#include <QSettings>

namespace xq {
namespace {

// Both programs must open exactly the same file.
#define XQ_STORE(name)                                                                         \
    QSettings name(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("xqpai"),          \
                   QStringLiteral("xqpai"))

QString configKey(const QString &key)
{
    return QStringLiteral("config/") + key;
}

} // namespace

QString readSetting(const QString &key, const QString &def)
{
    XQ_STORE(s);
    const QVariant value = s.value(configKey(key));
    return value.isValid() ? value.toString() : def;
}

void writeSetting(const QString &key, const QString &value)
{
    XQ_STORE(s);
    s.setValue(configKey(key), value);
    s.sync();
}

bool readSettingInt(const QString &key, int &value)
{
    bool ok = false;
    const int parsed = readSetting(key).trimmed().toInt(&ok);
    if (ok)
        value = parsed;
    return ok;
}

QString settingsFile()
{
    XQ_STORE(s);
    return s.fileName();
}

} // namespace xq

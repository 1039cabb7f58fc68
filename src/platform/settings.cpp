#include "platform/settings.h"

#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <unistd.h>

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

// The store writes its file itself, through a temporary that takes the
// permissions of the file it replaces. So the file is made (empty) 0600, in
// a 0700 folder, before the store first writes it, and a wider mode is
// narrowed: the PIN's hash is never readable by other users, whatever the
// umask.
void keepSettingsFilePrivate(const QString &path)
{
    makePrivateFolder(QFileInfo(path).path());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    makePrivate(path);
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
    keepSettingsFilePrivate(s.fileName());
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

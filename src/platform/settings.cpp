#include "platform/settings.h"

#include "platform/kiosk.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <optional>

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

// What the guest at a kiosk chose, over the stored values, until the session
// ends. Settings are read from more than the screens' thread.
struct GuestChoices {
    QMutex lock;
    QHash<QString, QString> values;
};

GuestChoices &guestChoices()
{
    static GuestChoices choices;
    return choices;
}

std::optional<QString> storedSetting(const QString &key)
{
    XQ_STORE(s);
    const QVariant value = s.value(configKey(key));
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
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
    {
        GuestChoices &guest = guestChoices();
        const QMutexLocker locked(&guest.lock);
        if (const auto chosen = guest.values.constFind(key); chosen != guest.values.cend())
            return *chosen;
    }
    return storedSetting(key).value_or(def);
}

void writeSetting(const QString &key, const QString &value)
{
    XQ_STORE(s);
    keepSettingsFilePrivate(s.fileName());
    s.setValue(configKey(key), value);
    s.sync();
}

void writeGuestSetting(const QString &key, const QString &value)
{
    if (!kioskMode()) {
        writeSetting(key, value);
        return;
    }
    // A choice put back to the operator's value is no choice of the guest's.
    const bool operatorsValue = storedSetting(key) == value;
    GuestChoices &guest = guestChoices();
    const QMutexLocker locked(&guest.lock);
    if (operatorsValue)
        guest.values.remove(key);
    else
        guest.values.insert(key, value);
}

bool guestChoicesHeld()
{
    GuestChoices &guest = guestChoices();
    const QMutexLocker locked(&guest.lock);
    return !guest.values.isEmpty();
}

bool endGuestSession()
{
    GuestChoices &guest = guestChoices();
    const QMutexLocker locked(&guest.lock);
    const bool held = !guest.values.isEmpty();
    guest.values.clear();
    return held;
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

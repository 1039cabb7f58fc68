#include "platform/settings.h"

#include "platform/kiosk.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSettings>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace xq {
namespace {

// Both programs must open exactly the same file. The store reads the file as
// soon as it is made, so the file is looked over first (see keepObjectsOut).
#define XQ_STORE(name)                                                                         \
    keepObjectsOut();                                                                          \
    QSettings name(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("xqpai"),          \
                   QStringLiteral("xqpai"))

// The store reads a value that starts with "@Variant(" or "@DateTime(" as a
// serialised object and allocates whatever its bytes claim (gigabytes for a
// few wrong characters). These programs store text only, which the store
// writes with a leading "@" doubled, so such a value was typed by hand or is
// damage: it is turned into the text it shows, through the atomic writer,
// before the store reads the file. The file is small and read each time: a
// file changed within the file system's time resolution keeps its stamp.
void keepObjectsOut()
{
    constexpr qint64 kLargestSettingsFile = 1 << 20; // a larger one is no file of ours; the store reads it as it is
    static QMutex lock;
    const QString path = settingsFile();
    const QMutexLocker locked(&lock);
    QByteArray bytes;
    if (!QFileInfo::exists(path) || !readRegularFile(path, kLargestSettingsFile, bytes) ||
        (!bytes.contains("@Variant(") && !bytes.contains("@DateTime(")))
        return;
    static const QRegularExpression object(QStringLiteral("(^|[=,])([ \\t]*\"?)@(Variant|DateTime)\\("),
                                           QRegularExpression::MultilineOption);
    QString text = QString::fromLatin1(bytes);
    if (!text.contains(object))
        return;
    text.replace(object, QStringLiteral("\\1\\2@@\\3("));
    QString error;
    if (writeFileAtomically(path, text.toLatin1(), &error))
        logWarning(QStringLiteral("settings: a value that read as a stored object is kept as its text"));
    else
        logWarning(QStringLiteral("settings: %1").arg(error));
}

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
    // Where the store keeps a user's INI file on this system.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/xqpai/xqpai.ini");
}

} // namespace xq

#include "shell/startup.h"

#include "platform/paths.h"
#include "platform/settings.h"
#include "shell/appstate.h"

#include <QCryptographicHash>
#include <QDir>
#include <unistd.h>

namespace xq {

std::unique_ptr<QLockFile> acquireSingleInstance()
{
    // One copy per user and program folder: a second start in the same
    // folder finds the lock held by a live process.
    const QByteArray folder = QDir(programFolder()).canonicalPath().toUtf8();
    const QString name = QStringLiteral("xingqu-%1-%2.lock")
                             .arg(getuid())
                             .arg(QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1)
                                                          .toHex()
                                                          .left(16)));
    auto lock = std::make_unique<QLockFile>(QDir::temp().filePath(name));
    lock->setStaleLockTime(0); // only a lock whose process is gone is stale
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

void prepareSharedState()
{
    AppState &state = appState();
    state.SkinId = readSetting(QStringLiteral("skinid"), QStringLiteral("101"));
    // Recorded the first time; an existing value is written back unchanged.
    writeSetting(QStringLiteral("installpath"), readSetting(QStringLiteral("installpath"), programFolder()));
    state.CapWidth = 320;
    state.CapHeight = 240;
    QDir(programFolder()).mkdir(QStringLiteral("photo"));
}

} // namespace xq

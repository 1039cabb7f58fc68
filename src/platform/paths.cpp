#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

namespace xq {

QString programFolder()
{
    const QByteArray home = qgetenv("XQPAI_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(home));
    return QCoreApplication::applicationDirPath();
}

QString programFile(const QString &relative)
{
    return programFolder() + QLatin1Char('/') + relative;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace xq

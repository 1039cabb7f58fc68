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

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written && error)
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return written;
}

} // namespace xq

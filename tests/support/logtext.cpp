/*
 * Returns the whole log file, or an empty array when it cannot be opened.
 */
#include "logtext.h"

#include "platform/log.h"

#include <QFile>

namespace xq::test {

QByteArray logText()
{
    QFile file(logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace xq::test

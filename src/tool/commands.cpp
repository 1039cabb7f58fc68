/*
 * Shared helpers for subcommands: usage and failure messages on standard error with exit statuses
 * 2 and 1, and choosing the program folder through XQPAI_HOME.
 */
#include "tool/commands.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace xq::tool {

int usage(const Command &command)
{
    std::fprintf(stderr, "usage: xqtool %s\n", command.usage);
    return 2;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "xqtool: %s\n", message.toLocal8Bit().constData());
    return 1;
}

bool useProgramFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    qputenv("XQPAI_HOME", QDir(folder).absolutePath().toLocal8Bit());
    return true;
}

} // namespace xq::tool

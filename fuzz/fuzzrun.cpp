/*
 * Gives each fuzz process one temporary folder, made in prepareRun, and points the program, config
 * and state environment variables into it. programFolder and writeInput depend on runFolder, so
 * prepareRun has to run before either of them. Qt messages are dropped and the log stays off
 * standard error.
 */
#include "fuzzrun.h"

#include "platform/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace xq::fuzz {
namespace {

// Null until prepareRun sets it and never deleted afterwards; programFolder dereferences it
// without a check.
QTemporaryDir *runFolder;

} // namespace

void prepareRun(int *argc, char ***argv)
{
    // Static, so the application object is made once and outlives this call for the whole run.
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    runFolder = new QTemporaryDir;
    qputenv("XQPAI_HOME", runFolder->filePath(QStringLiteral("program")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", runFolder->filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", runFolder->filePath(QStringLiteral("state")).toLocal8Bit());
    if (!runFolder->isValid() || !QDir(runFolder->path()).mkpath(QStringLiteral("program")))
        std::abort();
    echoLogToStandardError(false);
}

QString programFolder()
{
    return runFolder->filePath(QStringLiteral("program"));
}

void writeInput(const QString &path, const uint8_t *data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
}

} // namespace xq::fuzz

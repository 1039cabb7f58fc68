/*
 * Writes warnings to standard error and to a per-user log file, with one mutex serialising them
 * within this process. Each call reopens the file and moves it to .1 once it exceeds logFileLimit.
 * LogRateLimit sits in front of logWarning with a token bucket and reports the lines it held back.
 */
#include "platform/log.h"

#include "platform/paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xq {

QString logFilePath()
{
    QString state = QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"));
    // A relative value is invalid by the base directory rules and is ignored.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/xqpai/xqpai.log");
}

namespace {
// Guards echo and the whole write sequence, rotation included.
QMutex mutex;
bool echo = true;
} // namespace

void echoLogToStandardError(bool on)
{
    const QMutexLocker lock(&mutex);
    echo = on;
}

void logWarning(const QString &text)
{
    const QMutexLocker lock(&mutex);

    // A fixed name stands in while no application object exists.
    const QByteArray program = QCoreApplication::instance()
                                   ? QCoreApplication::applicationName().toLocal8Bit()
                                   : QByteArray("xqpai");
    const QByteArray line = program + ": " + text.toLocal8Bit() + '\n';
    if (echo) {
        std::fwrite(line.constData(), 1, line.size(), stderr);
        std::fflush(stderr);
    }

    const QString path = logFilePath();
    makePrivateFolder(path.section(QLatin1Char('/'), 0, -2));
    const QByteArray file = QFile::encodeName(path);
    struct stat st;
    // Rotation by rename keeps one older generation and costs one stat a line.
    if (::stat(file.constData(), &st) == 0 && st.st_size > logFileLimit())
        ::rename(file.constData(), (file + ".1").constData());
    // Mode 0600 lets only the owner read a newly created file.
    const int fd = ::open(file.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // One write per line with O_APPEND, so lines of programs logging at once
    // never interleave.
    const QByteArray stamped = QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + ' ' + line;
    // A failed write is dropped; logging reports none of its own errors.
    [[maybe_unused]] const ssize_t written = ::write(fd, stamped.constData(), stamped.size());
    ::close(fd);
}

LogRateLimit::LogRateLimit(int burst, qint64 refillMilliseconds)
    : burst_(burst), refill_(refillMilliseconds), tokens_(burst)
{
    clock_.start();
}

LogRateLimit::~LogRateLimit()
{
    // Lines still held back are reported on destruction, with the last one as a sample.
    if (held_ > 0)
        xq::logWarning(QStringLiteral("%1 more lines like this were held back: %2").arg(held_).arg(lastHeld_));
}

void LogRateLimit::logWarning(const QString &text)
{
    const qint64 now = clock_.elapsed();
    // Refills one token per refill milliseconds up to burst: with burst 5 and refill 1000, 0
    // tokens become 2.5 after 2500 ms.
    tokens_ = std::min<double>(burst_, tokens_ + double(now - last_) / refill_);
    last_ = now;
    // Without a whole token the line is counted and kept as the latest, not logged.
    if (tokens_ < 1) {
        ++held_;
        lastHeld_ = text;
        return;
    }
    tokens_ -= 1;
    if (held_ == 0) {
        xq::logWarning(text);
        return;
    }
    xq::logWarning(QStringLiteral("%1 (%2 lines like it held back before this one)").arg(text).arg(held_));
    held_ = 0;
    lastHeld_.clear();
}

} // namespace xq

#pragma once
#include <QElapsedTimer>
#include <QString>

namespace xq {

// One line for the operator: to standard error and, with the time and the
// program's name, to xqpai.log in $XDG_STATE_HOME/xqpai/ (~/.local/state/xqpai/
// when that is unset). The log is kept small: past logFileLimit() bytes it
// becomes xqpai.log.1, replacing the previous one. Failures of the log itself
// are ignored: a warning must never stop the program.
void logWarning(const QString &text);

// Programs that report every failure on standard error themselves (xqtool)
// turn the echo off, so no line appears twice; the log file still gets it.
void echoLogToStandardError(bool echo);

// Where logWarning writes, and how large the file grows before it rotates.
QString logFilePath();
constexpr qint64 logFileLimit() { return 256 * 1024; }

// Lines that others cause, such as clients on the shop's network: left
// alone they could push every record of the booth's own out of the small
// log. A limiter lets `burst` lines through at once and then one every
// `refillMilliseconds`; the lines held back in between are counted, and the
// count goes with the next line let through (or is written when the limiter
// goes). One limiter serves one thread.
class LogRateLimit {
public:
    LogRateLimit(int burst, qint64 refillMilliseconds);
    ~LogRateLimit();
    LogRateLimit(const LogRateLimit &) = delete;
    LogRateLimit &operator=(const LogRateLimit &) = delete;

    void logWarning(const QString &text);

private:
    int burst_;
    qint64 refill_;
    double tokens_;
    qint64 last_ = 0; // when tokens_ was brought up to date
    qint64 held_ = 0;
    QString lastHeld_;
    QElapsedTimer clock_;
};

} // namespace xq

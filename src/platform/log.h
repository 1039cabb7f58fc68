#pragma once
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

} // namespace xq

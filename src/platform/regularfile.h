#pragma once
#include <QByteArray>
#include <QString>

namespace xq {

// Files in the program, photo and frame folders can be anything a user or
// another program put there: a device that never ends, a pipe that waits for
// a writer, a file of gigabytes. Every read of such a file goes through here.

// Opens `path` for reading without waiting (a pipe is not waited on) and
// keeps the descriptor only when it names a regular file. Returns the
// descriptor, or -1 with a reason in *error.
int openRegularFile(const QString &path, QString *error = nullptr);

// The whole content of a regular file of at most `maxBytes` bytes. The bound
// holds for what is read, not for the size the file reports, so a file that
// grows while it is read is refused as well.
bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *error = nullptr);

// True when nothing is at `path` or a regular file is (links followed): the
// test for files handed by name to a library that opens them itself.
bool isRegularFileOrAbsent(const QString &path);

} // namespace xq

#pragma once
#include <QString>

namespace xq {

// The folder that holds the programs and every data file beside them.
// XQPAI_HOME overrides it, so each test works in a program folder of its own.
QString programFolder();

// programFolder() joined with a relative name such as "sound/ready.wav".
QString programFile(const QString &relative);

// Writes bytes to a temporary name beside `path` and renames it into place,
// so a failure never leaves a half-written file under the real name.
// On failure *error (when given) says why.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace xq

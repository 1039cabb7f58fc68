#pragma once
#include <QDateTime>
#include <QString>

namespace xq {

// Makes the folder of a new photo set under `photoFolder`, named by `now`
// as 14 digits ("yyyyMMddhhmmss", hours 00 to 23), and returns its path
// ending with '/'. Two sets confirmed within one second would share one
// folder and overwrite each other's shots, so when that name is taken the
// next free second is used and the name keeps its format. Returns empty
// text, with a reason in *error, when no folder could be made.
QString CreatePhotoSetFolder(const QString &photoFolder, const QDateTime &now, QString *error = nullptr);

} // namespace xq

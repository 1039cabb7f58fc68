#include "frames/photosetfolder.h"

#include "platform/paths.h"

#include <QDir>

namespace xq {

QString CreatePhotoSetFolder(const QString &photoFolder, const QDateTime &now, QString *error)
{
    const QDir photo(photoFolder);
    // A day's worth of seconds is far more than sets can be made in; the
    // bound only keeps a folder that refuses every name from looping forever.
    for (int second = 0; second < 24 * 60 * 60; ++second) {
        const QString name = now.addSecs(second).toString(QStringLiteral("yyyyMMddHHmmss"));
        if (makeNewPrivateFolder(photo.filePath(name)))
            return photo.filePath(name) + QLatin1Char('/');
        if (!photo.exists(name))
            break; // free, yet it cannot be made
        // Taken (also by another copy racing for the same second): try the next.
    }
    if (error)
        *error = QStringLiteral("cannot make a photo-set folder in %1").arg(photoFolder);
    return {};
}

} // namespace xq

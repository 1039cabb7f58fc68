#include "print/exportfolder.h"

#include "platform/paths.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>

namespace xq {
namespace {

const QString kBitmap = QStringLiteral(".bmp");
// More saves of one set than any guest makes.
constexpr int kMostCopies = 999;

bool taken(const QString &folder, const QString &name)
{
    const QFileInfo entry(folder + QLatin1Char('/') + name);
    return entry.exists() || entry.isSymLink();
}

} // namespace

QString exportFolder()
{
    const QString setting = readSetting(QStringLiteral("exportdir")).trimmed();
    if (setting.isEmpty())
        return programFile(QStringLiteral("export"));
    return QDir::cleanPath(QDir(programFolder()).absoluteFilePath(setting));
}

QString guestFileName(const QString &typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty() || name.size() > kLongestGuestName || name.startsWith(QLatin1Char('.')))
        return QString();
    // Beside the folder separators, what the file systems of memory sticks
    // do not take either, so a name that passes can be written there.
    static const QString kNotInAName = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name)
        if (kNotInAName.contains(c) || c.category() == QChar::Other_Control)
            return QString();
    return name.endsWith(kBitmap, Qt::CaseInsensitive) ? name : name + kBitmap;
}

QString unusedBitmapName(const QString &folder, const QString &stem)
{
    if (!taken(folder, stem + kBitmap))
        return stem + kBitmap;
    for (int copy = 2; copy <= kMostCopies; ++copy) {
        const QString name = QStringLiteral("%1-%2").arg(stem).arg(copy) + kBitmap;
        if (!taken(folder, name))
            return name;
    }
    return QString();
}

} // namespace xq

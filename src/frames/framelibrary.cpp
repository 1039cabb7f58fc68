#include "frames/framelibrary.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace xq {

QString frameRoot()
{
    return programFile(QStringLiteral("bkg/"));
}

QStringList frameCategories(const QString &root)
{
    // Hidden folders (such as a desktop's thumbnail cache) are no category.
    QStringList categories;
    for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (!categoryFolder(root, name).isEmpty())
            categories.append(name);
    // Name order, as the photo sets are listed; the file system's own order
    // differs from machine to machine.
    categories.sort();
    return categories;
}

QString categoryFolder(const QString &root, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')))
        return {};
    const QDir rootDir(root);
    const QFileInfo folder(rootDir.filePath(name));
    // A link is followed only to another folder directly inside the root.
    if (!folder.isDir() || QFileInfo(folder.canonicalFilePath()).path() != rootDir.canonicalPath())
        return {};
    return folder.filePath() + QLatin1Char('/');
}

bool isFrameName(const QString &name)
{
    const QString ending = name.right(3).toUpper();
    if (ending != QLatin1String("JPG") && ending != QLatin1String("BMP"))
        return false;
    const QChar first = name.isEmpty() ? QChar() : name.front().toUpper();
    return first != QLatin1Char('M') && first != QLatin1Char('S');
}

QStringList listFrames(const QString &folder, EmptyFrames empty)
{
    QStringList frames;
    if (folder.isEmpty())
        return frames; // QDir would take it for the current folder
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (!isFrameName(entry.fileName()))
            continue;
        if (entry.size() > 0)
            frames.append(entry.fileName());
        else if (empty == EmptyFrames::Delete)
            QFile::remove(entry.filePath());
    }
    frames.sort(); // name order, as the categories
    return frames;
}

QString frameStem(const QString &frameName)
{
    return frameName.chopped(qMin<qsizetype>(3, frameName.size()));
}

namespace {

// Splits a path after its last separator and rebuilds it with the companion
// name made from the bare frame name.
QString companion(const QString &framePath, QString (*name)(const QString &))
{
    const qsizetype cut = framePath.lastIndexOf(QLatin1Char('/')) + 1;
    return framePath.left(cut) + name(framePath.mid(cut));
}

} // namespace

QString listThumbnailPath(const QString &framePath)
{
    return companion(framePath, [](const QString &name) { return QLatin1Char('s') + name; });
}

QString pickThumbnailPath(const QString &framePath)
{
    return companion(framePath, [](const QString &name) {
        return QLatin1Char('s') + frameStem(name) + QLatin1String("bmp");
    });
}

bool companionUsable(const QString &companionPath)
{
    const QFileInfo info(companionPath);
    return info.isFile() && info.size() > 0;
}

QString maskPath(const QString &framePath)
{
    return companion(framePath, [](const QString &name) {
        return QLatin1Char('m') + frameStem(name) + QLatin1String("bmp");
    });
}

} // namespace xq

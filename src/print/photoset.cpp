#include "print/photoset.h"

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/regularfile.h"
#include "templates/templatedb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace xq {
namespace {

// A set file is a few hundred bytes; anything far larger is not one.
constexpr qint64 kMaxPsInfoBytes = 1 << 20;

} // namespace

QString photoFolder()
{
    return programFile(QStringLiteral("photo/"));
}

QString photoSetPath(const QString &name)
{
    return photoFolder() + name + QLatin1Char('/');
}

QString shotFile(const QString &setPath, int slot)
{
    return setPath + QString::number(slot + 1) + QStringLiteral(".bmp");
}

bool setHasShot(const QString &setPath)
{
    // Shots are named by their slot number; a name that merely ends in .bmp is not one.
    static const QRegularExpression shotName(QStringLiteral("^[1-9][0-9]*\\.bmp$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QStringList names = QDir(setPath).entryList(QDir::Files | QDir::Hidden);
    return std::any_of(names.begin(), names.end(),
                       [](const QString &name) { return shotName.match(name).hasMatch(); });
}

bool removeSetWithoutShots(const QString &setPath)
{
    // A linked folder is not the set's own: what it points to stays.
    if (QFileInfo(QDir::cleanPath(setPath)).isSymLink())
        return false;
    const QString psinfo = QStringLiteral("psinfo.dat");
    QDir set(setPath);
    const QStringList entries = set.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.size() > 1 || (entries.size() == 1 && entries.first() != psinfo))
        return false;
    if (!entries.isEmpty() && !set.remove(psinfo))
        return false;
    return QDir().rmdir(setPath);
}

QByteArray psinfoBytes(int templateId, const QStringList &frameFiles)
{
    QString text = QString::number(templateId) + QStringLiteral("\r\n");
    for (const QString &frame : frameFiles)
        text += QLatin1Char('"') + frame + QStringLiteral("\"\r\n");
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

bool WritePsInfo(const QString &setPath, int templateId, const QStringList &frameFiles, QString *error)
{
    return writeFileAtomically(setPath + QStringLiteral("psinfo.dat"), psinfoBytes(templateId, frameFiles), error);
}

bool ReadPsInfo(const QString &setPath, PsInfo &info)
{
    info.slotCount = 0;
    info.frameFiles.clear();
    QByteArray bytes;
    QString error;
    if (!readRegularFile(setPath + QStringLiteral("psinfo.dat"), kMaxPsInfoBytes, bytes, &error)) {
        logWarning(QStringLiteral("photo set not opened: %1").arg(error));
        return false;
    }
    QStringDecoder decoder("GB18030");
    QStringList lines = QString(decoder.decode(bytes)).split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // The text after the last line end is not a line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();

    bool ok = false;
    const short id = lines.value(0).trimmed().toShort(&ok);
    if (!ok)
        return false;
    info.templateId = id;

    QString status;
    const RecordSetPtr record = RunSql(QStringLiteral("select * from mb where mb_id = %1").arg(id), status);
    if (!record || record->eof())
        return false;
    const int slotCount = record->field(1).toInt();
    if (slotCount < 0 || slotCount > lines.size() - 1)
        return false;
    QStringList frames;
    for (int i = 1; i <= slotCount; ++i) {
        const QString &line = lines[i];
        if (line.size() < 2)
            return false;
        frames.append(line.mid(1, line.size() - 2));
    }
    info.slotCount = slotCount;
    info.frameFiles = frames;
    return true;
}

QStringList listPhotoSets()
{
    QStringList names = QDir(photoFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

bool DeletePhotoSet(const QString &setPath, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString folder = QDir::cleanPath(setPath);
    const QFileInfo folderInfo(folder);
    if (folderInfo.isSymLink() || !folderInfo.isDir())
        return fail(QStringLiteral("%1 is not a photo-set folder").arg(folder));
    // All or nothing: a set holding anything but plain files (a link, a
    // folder) is left whole rather than half deleted. Hidden files count:
    // a write cut off by a power loss leaves a hidden temporary behind.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        if (entry.isSymLink() || !entry.isFile())
            return fail(QStringLiteral("%1 holds %2, which is not a plain file; nothing was deleted")
                            .arg(folder, entry.fileName()));
    // The share token goes first: the set's address must stop working even
    // when a later file cannot be deleted.
    const QString token = QDir(folder).filePath(QLatin1String(kShareTokenFile));
    if (QFileInfo::exists(token) && !QFile::remove(token))
        return fail(QStringLiteral("cannot delete %1").arg(token));
    for (const QFileInfo &entry : entries)
        if (entry.filePath() != token && !QFile::remove(entry.filePath()))
            return fail(QStringLiteral("cannot delete %1").arg(entry.filePath()));
    if (!QDir().rmdir(folder))
        return fail(QStringLiteral("cannot remove the folder %1").arg(folder));
    return true;
}

QString setAfterDeletion(QStringList &names, const QString &deleted)
{
    const qsizetype k = names.indexOf(deleted);
    if (k >= 0)
        names.removeAt(k);
    if (names.isEmpty())
        return {};
    return k >= 0 && k < names.size() ? names[k] : names.last();
}

} // namespace xq

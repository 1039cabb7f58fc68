#include "print/photoset.h"

#include "platform/paths.h"
#include "templates/templatedb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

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
    QFile file(setPath + QStringLiteral("psinfo.dat"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPsInfoBytes)
        return false;
    QStringDecoder decoder("GB18030");
    QStringList lines = QString(decoder.decode(file.readAll())).split(QLatin1Char('\n'));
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
    const QString folder = QDir::cleanPath(setPath);
    const QFileInfo folderInfo(folder);
    if (folderInfo.isSymLink() || !folderInfo.isDir()) {
        if (error)
            *error = QStringLiteral("%1 is not a photo-set folder").arg(folder);
        return false;
    }
    QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &f : files) {
        if (!QFile::remove(f.filePath())) {
            if (error)
                *error = QStringLiteral("cannot delete %1").arg(f.filePath());
            return false;
        }
    }
    if (!QDir().rmdir(folder)) {
        if (error)
            *error = QStringLiteral("cannot remove the folder %1").arg(folder);
        return false;
    }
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

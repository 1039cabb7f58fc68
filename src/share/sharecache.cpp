/*
 * Decides whether files made for a photo set still match the set on disk, and keeps them per set
 * until it changes. A stamp strings together the stat identity of psinfo.dat, of dttMB.dat and of
 * every shot. readSetSources takes the first two before psinfo.dat gives the slot count, then adds
 * the shots. makeSharedFile stamps the set before making anything, so a file is tied to sources no
 * newer than it. SharedFileCache::find and store recompute the stamp and compare it with the
 * stored one. A rising use counter picks the set to evict.
 */
#include "share/sharecache.h"

#include "platform/paths.h"
#include "print/photoset.h"

#include <QFile>

#include <sys/stat.h>

namespace xq {
namespace {

// A rewrite through the atomic writer gives the file a new identity, so
// even a same-sized rewrite within the time's resolution shows.
QByteArray fileStamp(const QString &path)
{
    struct stat st;
    // A file that cannot be stat'ed, such as a deleted shot, stamps as "-;", so its deletion and
    // its reappearance both change the stamp.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArrayLiteral("-;");
    // Device, inode, size and modification time to the nanosecond, ending in ';' so that the
    // stamps of consecutive files cannot run together.
    return QByteArray::number(quint64(st.st_dev)) + ',' + QByteArray::number(quint64(st.st_ino)) + ',' +
           QByteArray::number(qint64(st.st_size)) + ',' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ';';
}

QByteArray setStamp(const QString &setPath)
{
    return fileStamp(setPath + QStringLiteral("psinfo.dat")) + fileStamp(programFile(QStringLiteral("dttMB.dat")));
}

QByteArray shotsStamp(const QString &setPath, int slotCount)
{
    QByteArray stamp;
    for (int slot = 0; slot < slotCount; ++slot)
        stamp += fileStamp(shotFile(setPath, slot));
    return stamp;
}

} // namespace

bool readSetSources(const QString &setPath, SetSources &sources)
{
    const QByteArray before = setStamp(setPath);
    PsInfo info;
    if (!ReadPsInfo(setPath, info))
        return false;
    sources.slotCount = info.slotCount;
    // The shots are stamped only after the read, since their count comes from psinfo.dat.
    sources.stamp = before + shotsStamp(setPath, info.slotCount);
    return true;
}

bool makeSharedFile(const QString &setPath, const QString &setName, const QString &name, SharedFile &file,
                    SetSources &sources, QString *error)
{
    if (!readSetSources(setPath, sources))
        return false;
    if (name.isEmpty())
        return sharePage(setPath, setName, file);
    if (name == QLatin1String("sheet.jpg"))
        return shareSheet(setPath, file, error);
    // "N.jpg" counts from 1: "3.jpg" loses ".jpg", giving 3 and slot 2. A non-numeric name gives 0
    // and slot −1, which shareShot rejects.
    return shareShot(setPath, name.chopped(4).toInt() - 1, file, error);
}

std::optional<SharedFile> SharedFileCache::find(const QString &setPath, const QString &name)
{
    const auto set = cached_.find(setPath);
    if (set == cached_.end())
        return std::nullopt;
    // The set's own slot count is enough here: a change to it rewrites psinfo.dat, whose part of
    // the stamp then differs.
    if (setStamp(setPath) + shotsStamp(setPath, set->sources.slotCount) != set->sources.stamp) {
        cached_.erase(set);
        return std::nullopt;
    }
    // The set counts as used even when this file is not made yet, so a set being fetched is not
    // the next one evicted.
    set->used = ++uses_;
    const auto file = set->files.constFind(name);
    if (file == set->files.constEnd())
        return std::nullopt;
    return *file;
}

void SharedFileCache::store(const QString &setPath, const SetSources &sources, const QString &name,
                            const SharedFile &file)
{
    // A file made from sources changed since is not kept; files kept from
    // other sources than the present ones go.
    if (setStamp(setPath) + shotsStamp(setPath, sources.slotCount) != sources.stamp)
        return;
    auto set = cached_.find(setPath);
    if (set != cached_.end() && set->sources.stamp != sources.stamp) {
        cached_.erase(set);
        set = cached_.end();
    }
    if (set == cached_.end()) {
        // Evicts before inserting, keeping the cache at no more than sets_ sets; the one with the
        // smallest use number goes.
        while (cached_.size() >= sets_) {
            auto oldest = cached_.begin();
            for (auto it = cached_.begin(); it != cached_.end(); ++it)
                if (it->used < oldest->used)
                    oldest = it;
            cached_.erase(oldest);
        }
        set = cached_.insert(setPath, Set{sources, {}, 0});
    }
    set->used = ++uses_;
    set->files.insert(name, file);
}

} // namespace xq

#pragma once
#include "share/sharepages.h"

#include <QHash>
#include <QString>

#include <optional>

namespace xq {

// What a set's shared files are made from: its psinfo.dat, the template
// database and every shot. The stamp holds each file's identity, size and
// time, so any rewrite of one (a retake, an edit, a deletion) changes it
// without the code that writes having to say so.
struct SetSources {
    int slotCount = 0;
    QByteArray stamp;
};

// The sources of the set in `setPath`, stamped before psinfo.dat is read so
// a change made meanwhile shows; false when the set does not open.
bool readSetSources(const QString &setPath, SetSources &sources);

// One file of a set's address made afresh: "" for the page, "sheet.jpg" or
// "N.jpg", with the sources it was made from. False when it cannot be made,
// with the reason in *error when there is more to say than that the set
// does not open or has no such shot.
bool makeSharedFile(const QString &setPath, const QString &setName, const QString &name, SharedFile &file,
                    SetSources &sources, QString *error = nullptr);

// The files made for the sets shared last, so a crowd of phones costs one
// composition a set. A file is found only while its set's sources are the
// ones it was made from; a set found changed is dropped whole. At most
// `sets` sets are kept, the one used longest ago goes first. Used from one
// thread.
class SharedFileCache {
public:
    explicit SharedFileCache(int sets) : sets_(sets) {}

    // `name` is a file of the set's address: "" for the page, "sheet.jpg",
    // "N.jpg".
    std::optional<SharedFile> find(const QString &setPath, const QString &name);
    void store(const QString &setPath, const SetSources &sources, const QString &name, const SharedFile &file);

private:
    struct Set {
        SetSources sources;
        QHash<QString, SharedFile> files;
        quint64 used = 0;
    };
    int sets_;
    quint64 uses_ = 0;
    QHash<QString, Set> cached_;
};

} // namespace xq

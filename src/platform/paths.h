#pragma once
#include <QByteArray>
#include <QString>

namespace xq {

// The folder that holds every data file of the programs. XQPAI_HOME
// overrides it, so each test works in a program folder of its own. Otherwise
// it is the folder of the executables when that is a writable folder with a
// template database (the portable folder the build lays out), and else, for
// an installed studio, "xqpai" in the user's data folder.
QString programFolder();

// Where an installed studio keeps the data it ships: "share/xqpai" beside
// the executables' "bin", or else the executables' own folder (a portable
// folder that cannot be written).
QString shippedDataFolder();

// Fills the user's program folder of an installed studio from the shipped
// data: every file it does not have yet, once per shipped version; the
// user's own files and changes are never overwritten. Nothing to do for a
// portable folder or XQPAI_HOME. False, with a reason, when it cannot be
// filled.
bool prepareProgramFolder(QString *error = nullptr);

// programFolder() joined with a relative name such as "sound/ready.wav".
QString programFile(const QString &relative);

// True when writing `path` would replace one of the studio's own files: the
// template database, the settings file, the skin picture, the programs, or
// anything in the photo, frame or sound folder. Links are followed first, so
// a link to one of them is one of them; a file not there yet counts by the
// folder it would be made in.
bool isStudioFile(const QString &path);

// Every file and folder the studio makes is its user's alone, whatever the
// umask: shots, share tokens and the settings (with the PIN's hash) are no
// business of other accounts on the machine. New files are made 0600 (by
// AtomicFile), new folders 0700.

// Makes the folder `path` and any missing folder above it, each new one 0700.
// True when `path` is a folder afterwards; one that was there stays as it is.
bool makePrivateFolder(const QString &path);

// Makes the one folder `path` (0700) in an existing folder; false when
// something of that name is there already or it cannot be made, so callers
// racing for a name can tell which of them made it.
bool makeNewPrivateFolder(const QString &path);

// Takes group and other access from the file or folder `path`; a link, or
// what belongs to another user, is left alone. True when `path` is a folder
// of the user's.
bool makePrivate(const QString &path);

// Run at start: takes group and other access away from what earlier runs
// made readable to all: the settings file and its folder, the photo folder
// with every set and file in it, and the skin picture. Links are not
// followed, and the shipped frames, sounds and template database (data that
// may be shipped read-only, and nobody's secret) are left as they are.
void makeStudioFilesPrivate();

// The new content of one file, written under a unique hidden temporary name
// beside it and renamed over the real name only by commit(), after every
// write, the close and an fsync succeeded. Until then an existing file of that
// name stays as it was; any failure, or destruction without commit(), removes
// the temporary. After the first failure every call returns false and
// errorString() names the file and the system's reason; the failure is also
// logged (logWarning), so no failed write goes unrecorded. A new file is
// made 0600; a replaced one keeps its permissions.
class AtomicFile {
public:
    explicit AtomicFile(const QString &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    bool commit();

    QString errorString() const { return error_; }
    int osError() const { return osError_; } // errno of the failure, 0 if none

private:
    bool fail(const QString &what);
    void abandon();

    QString path_;
    QByteArray temp_;
    int fd_ = -1;
    QString error_;
    int osError_ = 0;
};

// Removes the temporaries that writers killed in the middle of a write left
// in `folder`. Every AtomicFile does this for its own folder; a temporary
// still being written is never touched.
void removeAbandonedTemporaries(const QString &folder);

// The one way every output of the programs reaches the disk: all of `bytes`
// through an AtomicFile. On failure *error (when given) gets its text for the
// caller's own message.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace xq

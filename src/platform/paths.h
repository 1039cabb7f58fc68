#pragma once
#include <QByteArray>
#include <QString>

namespace xq {

// The folder that holds the programs and every data file beside them.
// XQPAI_HOME overrides it, so each test works in a program folder of its own.
QString programFolder();

// programFolder() joined with a relative name such as "sound/ready.wav".
QString programFile(const QString &relative);

// The new content of one file, written under a unique hidden temporary name
// beside it and renamed over the real name only by commit(), after every
// write, the close and an fsync succeeded. Until then an existing file of that
// name stays as it was; any failure, or destruction without commit(), removes
// the temporary. After the first failure every call returns false and
// errorString() names the file and the system's reason; the failure is also
// logged (logWarning), so no failed write goes unrecorded.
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

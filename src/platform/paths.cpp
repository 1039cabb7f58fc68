#include "platform/paths.h"

#include "platform/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xq {

QString programFolder()
{
    const QByteArray home = qgetenv("XQPAI_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(home));
    return QCoreApplication::applicationDirPath();
}

QString programFile(const QString &relative)
{
    return programFolder() + QLatin1Char('/') + relative;
}

namespace {

// A hidden name beside the target ("dir/.name.XXXXXXXX.tmp"), so frame
// listings and folder scans pass over it. The name part is cut so that the
// temporary fits within the file-name limit whenever the target does.
QByteArray temporaryNameFor(const QString &path)
{
    const QFileInfo info(path);
    QByteArray name = QFile::encodeName(info.fileName()).left(200);
    const quint32 token = QRandomGenerator::system()->generate();
    return QFile::encodeName(info.path()) + "/." + name + '.' + QByteArray::number(token, 16) + ".tmp";
}

} // namespace

AtomicFile::AtomicFile(const QString &path) : path_(path)
{
    // Another program writing the same target picks another random name;
    // O_EXCL makes sure neither ever opens the other's temporary.
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        temp_ = temporaryNameFor(path);
        // 0666 lets the umask decide, as for any newly created file.
        fd_ = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temp_.clear();
        fail(QStringLiteral("cannot create a file beside"));
        return;
    }
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        ::fchmod(fd_, st.st_mode & 07777); // a replaced file keeps its permissions
}

AtomicFile::~AtomicFile()
{
    abandon();
}

bool AtomicFile::fail(const QString &what)
{
    if (error_.isEmpty()) {
        osError_ = errno;
        error_ = QStringLiteral("%1 %2: %3").arg(what, path_, QString::fromLocal8Bit(std::strerror(osError_)));
        logWarning(error_);
    }
    abandon();
    return false;
}

void AtomicFile::abandon()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty())
        ::unlink(temp_.constData());
    temp_.clear();
}

bool AtomicFile::write(const char *data, qint64 size)
{
    if (fd_ < 0)
        return false;
    while (size > 0) {
        const ssize_t put = ::write(fd_, data, static_cast<size_t>(size));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return fail(QStringLiteral("cannot write"));
        }
        data += put;
        size -= put;
    }
    return true;
}

bool AtomicFile::commit()
{
    if (fd_ < 0)
        return false;
    // Some file systems report a full disk only at fsync or close.
    if (::fsync(fd_) != 0)
        return fail(QStringLiteral("cannot write"));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return fail(QStringLiteral("cannot write"));
    const QByteArray target = QFile::encodeName(path_);
    if (::rename(temp_.constData(), target.constData()) != 0)
        return fail(QStringLiteral("cannot replace"));
    temp_.clear();
    // Make the rename itself durable. The new file is complete and in place
    // whatever this returns, so a failure here is not the write's failure.
    const int dir = ::open(QFile::encodeName(QFileInfo(path_).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    AtomicFile file(path);
    if (file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace xq

/*
 * Reads a file only when it is a regular file, and never more than a byte limit. openRegularFile
 * opens read-only without waiting on a pipe and rejects anything fstat does not report as regular.
 * readRegularFile hands that descriptor to Descriptor, which closes it on every return, then reads
 * to end of file and refuses a file over maxBytes even if it grew after fstat. Failures return
 * false or -1, with the reason in *error when error is given.
 */
#include "platform/regularfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xq {
namespace {

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// 5242880 is a whole number of MiB and prints "5 MB"; 1000000 is not and prints "1000000 bytes".
QString limitText(qint64 maxBytes)
{
    constexpr qint64 mib = qint64(1) << 20;
    if (maxBytes >= mib && maxBytes % mib == 0)
        return QStringLiteral("%1 MB").arg(maxBytes / mib);
    return QStringLiteral("%1 bytes").arg(maxBytes);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

// The type is checked on the open descriptor, not the path, so it is the type of the file actually
// read. On success the caller owns and must close the descriptor.
int openRegularFile(const QString &path, QString *error)
{
    // O_NONBLOCK: opening a pipe for reading would otherwise wait for a
    // writer; it has no effect on reading a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        failWith(error, QStringLiteral("cannot open %1: %2").arg(path, systemReason()));
        return -1;
    }
    struct stat st;
    // A failed fstat is reported the same way as a file that is not regular.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        failWith(error, QStringLiteral("%1 is not a regular file").arg(path));
        return -1;
    }
    return fd;
}

bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *error)
{
    const Descriptor fd(openRegularFile(path, error));
    if (fd.get() < 0)
        return false;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return failWith(error, QStringLiteral("cannot read %1: %2").arg(path, systemReason()));
    const QString tooLarge = QStringLiteral("%1 is larger than %2").arg(path, limitText(maxBytes));
    if (st.st_size > maxBytes)
        return failWith(error, tooLarge);
    // A buffer of the reported size and one byte more, to see the end; it
    // grows only while the file really has more, and never past the bound.
    QByteArray content(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == content.size()) {
            if (got > maxBytes)
                return failWith(error, tooLarge);
            // A file whose reported size is 0 but which yields more, with maxBytes 100, grows the
            // buffer 1, 2, 4, up to 64 bytes and then to 101; filling 101 bytes trips the check
            // above.
            content.resize(qsizetype(qMin(maxBytes + 1, 2 * got)));
        }
        const ssize_t n = ::read(fd.get(), content.data() + got, size_t(content.size() - got));
        // A read interrupted by a signal is retried rather than treated as an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failWith(error, QStringLiteral("cannot read %1: %2").arg(path, systemReason()));
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes)
        return failWith(error, tooLarge);
    content.truncate(qsizetype(got));
    bytes = std::move(content);
    return true;
}

// A missing path gives true and any other stat failure gives false; stat follows symlinks, so a
// link to a regular file counts as regular.
bool isRegularFileOrAbsent(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

} // namespace xq

#include "platform/paths.h"

#include "platform/log.h"
#include "platform/regularfile.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xq {

namespace {

// Shipped data files are copied whole; none comes near this.
constexpr qint64 kMaxShippedFileBytes = qint64(256) << 20;
const char kShippedStamp[] = ".shipped";

// The build leaves the programs with their data in one writable folder that
// can be carried anywhere; that folder is used as it is.
bool isPortableFolder(const QString &folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0
           && QFileInfo(folder + QStringLiteral("/dttMB.dat")).isFile();
}

QString userProgramFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/xqpai");
}

// Copies every regular file under `from` that `to` does not have yet; what
// is there stays as it is.
bool copyMissing(const QString &from, const QString &to, QString *error)
{
    const QFileInfo source(from);
    if (source.isSymLink())
        return true;
    if (source.isDir()) {
        if (!makePrivateFolder(to)) {
            if (error)
                *error = QStringLiteral("cannot make the folder %1").arg(to);
            return false;
        }
        const QStringList names = QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QString &name : names)
            if (!copyMissing(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name, error))
                return false;
        return true;
    }
    if (!source.isFile() || QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return true;
    QByteArray bytes;
    return readRegularFile(from, kMaxShippedFileBytes, bytes, error) && writeFileAtomically(to, bytes, error);
}

} // namespace

QString programFolder()
{
    const QByteArray home = qgetenv("XQPAI_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(home));
    const QString executables = QCoreApplication::applicationDirPath();
    return isPortableFolder(executables) ? executables : userProgramFolder();
}

QString shippedDataFolder()
{
    // A portable folder on a medium that cannot be written (a disc, a
    // read-only share) ships its data beside the programs.
    const QString executables = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(executables + QStringLiteral("/" XQ_SHIPPED_DATA));
    return QFileInfo(installed + QStringLiteral("/dttMB.dat")).isFile() ? installed : executables;
}

bool prepareProgramFolder(QString *error)
{
    const QString folder = programFolder();
    if (!qEnvironmentVariableIsEmpty("XQPAI_HOME") || folder == QCoreApplication::applicationDirPath())
        return true;
    // Filled once per shipped version: a new package adds its new frames,
    // and what the user deleted or changed in between stays so.
    const QString stamp = folder + QLatin1Char('/') + QLatin1String(kShippedStamp);
    const QByteArray version = QByteArrayLiteral(XQ_VERSION "\n");
    QByteArray seen;
    if (readRegularFile(stamp, 64, seen) && seen == version)
        return true;
    const QString shipped = shippedDataFolder();
    if (!QFileInfo(shipped + QStringLiteral("/dttMB.dat")).isFile()) {
        if (error)
            *error = QStringLiteral("no shipped data in %1").arg(shipped);
        return false;
    }
    if (!makePrivateFolder(folder)) {
        if (error)
            *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    for (const char *part : {"dttMB.dat", "bkg", "sound"})
        if (!copyMissing(shipped + QLatin1Char('/') + QLatin1String(part), folder + QLatin1Char('/') + QLatin1String(part),
                         error))
            return false;
    return writeFileAtomically(stamp, version, error);
}

QString programFile(const QString &relative)
{
    return programFolder() + QLatin1Char('/') + relative;
}

namespace {

// Where `path` really is: its links followed (a bounded number, as the
// system does) and its folder's own links resolved, also for a file that is
// not there yet.
QString resolvedPath(const QString &path)
{
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info = QFileInfo(info.symLinkTarget());
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder) + QLatin1Char('/') + info.fileName();
}

bool isWithin(const QString &path, const QString &folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

bool isStudioFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString target = resolvedPath(path);
    QStringList files{programFile(QStringLiteral("dttMB.dat")), programFile(QStringLiteral("skin.jpg")),
                      settingsFile(), QCoreApplication::applicationFilePath()};
    for (const QString &folder : {programFolder(), QCoreApplication::applicationDirPath()})
        for (const char *program : {"xingqu", "camtune", "xqtool"})
            files << folder + QLatin1Char('/') + QLatin1String(program);
    for (const QString &file : files)
        if (target == resolvedPath(file))
            return true;
    for (const char *folder : {"photo", "bkg", "sound"}) {
        const QString own = resolvedPath(programFile(QLatin1String(folder)));
        if (target == own || isWithin(target, own))
            return true;
    }
    return false;
}

bool makeNewPrivateFolder(const QString &path)
{
    // mkdir's mode is only narrowed by the umask: 0700 is at most 0700.
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0;
}

bool makePrivateFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).path();
    if (parent != folder && !makePrivateFolder(parent))
        return false;
    // Another program may have made it in the meantime: that counts.
    return makeNewPrivateFolder(folder) || QFileInfo(folder).isDir();
}

namespace {

// makePrivate(), and `depth` levels deep what a folder holds.
void makePrivateWithin(const QString &path, int depth)
{
    if (!makePrivate(path) || depth == 0)
        return;
    const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        makePrivateWithin(path + QLatin1Char('/') + name, depth - 1);
}

} // namespace

bool makePrivate(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat named;
    // Only a regular file or folder is opened: opening a device can act.
    if (::lstat(name.constData(), &named) != 0 || named.st_uid != ::geteuid()
        || !(S_ISREG(named.st_mode) || S_ISDIR(named.st_mode)))
        return false;
    if ((named.st_mode & 077) == 0)
        return S_ISDIR(named.st_mode);
    // Changed through a descriptor of what was looked at, so a link put in
    // its place meanwhile is not followed.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened;
    const bool same = fd >= 0 && ::fstat(fd, &opened) == 0 && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
    if (fd < 0 || (same && ::fchmod(fd, opened.st_mode & 07700) != 0))
        logWarning(QStringLiteral("cannot make %1 private: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (fd >= 0)
        ::close(fd);
    return S_ISDIR(named.st_mode);
}

void makeStudioFilesPrivate()
{
    const QString settings = settingsFile();
    makePrivate(QFileInfo(settings).path());
    makePrivate(settings);
    makePrivateWithin(programFile(QStringLiteral("photo")), 2); // the folder, its sets, their files
    makePrivate(programFile(QStringLiteral("skin.jpg")));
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

bool isTemporaryName(const char *name)
{
    // Every write scans its folder: most names are ruled out by their first
    // byte, before any text is made of them.
    if (name[0] != '.')
        return false;
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-f]{1,8}\\.tmp$"));
    return pattern.match(QString::fromLocal8Bit(name)).hasMatch();
}

// A temporary whose writer still runs holds a lock on it; one that can be
// locked was left by a writer that died (a power loss, a kill) and is
// removed. Links and anything but regular files are never touched.
void removeIfAbandoned(int dirFd, const char *name)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened, named;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino
        && named.st_dev == opened.st_dev)
        ::unlinkat(dirFd, name, 0);
    ::close(fd);
}

} // namespace

void removeAbandonedTemporaries(const QString &folder)
{
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (const dirent *entry = ::readdir(dir))
        if (isTemporaryName(entry->d_name))
            removeIfAbandoned(dirFd, entry->d_name);
    ::closedir(dir);
}

AtomicFile::AtomicFile(const QString &path) : path_(path)
{
    // Another program writing the same target picks another random name;
    // O_EXCL makes sure neither ever opens the other's temporary.
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        temp_ = temporaryNameFor(path);
        fd_ = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ < 0 && errno != EEXIST)
            break;
        // The lock tells other writers this temporary is alive. Another
        // writer may have taken it for abandoned in the moment before it
        // was locked: then it is gone from the folder and a new name is
        // needed.
        struct stat st;
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::unlink(temp_.constData());
            ::close(fd_);
            fd_ = -1;
        } else if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || st.st_nlink == 0)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    if (fd_ < 0) {
        temp_.clear();
        fail(QStringLiteral("cannot create a file beside"));
        return;
    }
    removeAbandonedTemporaries(QFileInfo(path).path());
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

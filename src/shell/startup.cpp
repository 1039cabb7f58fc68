#include "shell/startup.h"

#include "platform/paths.h"
#include "platform/settings.h"
#include "shell/appstate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace xq {
namespace {

// A signal handler may do next to nothing: it writes one byte, and the event
// loop reads it and ends.
int signalSockets[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[1], &byte, 1);
}

} // namespace

std::unique_ptr<QLockFile> acquireSingleInstance()
{
    // One copy per user and program folder: a second start in the same
    // folder finds the lock held by a live process.
    const QByteArray folder = QDir(programFolder()).canonicalPath().toUtf8();
    const QString name = QStringLiteral("xingqu-%1-%2.lock")
                             .arg(getuid())
                             .arg(QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1)
                                                          .toHex()
                                                          .left(16)));
    // In the user's own runtime folder: in the shared temporary folder another
    // user could create the lock first and keep the program from starting.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    auto lock = std::make_unique<QLockFile>(QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(name));
    lock->setStaleLockTime(0); // only a lock whose process is gone is stale
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

void prepareSharedState()
{
    AppState &state = appState();
    state.SkinId = readSetting(QStringLiteral("skinid"), QStringLiteral("101"));
    // Recorded the first time. An existing value stays as it is: writing it
    // back would rewrite the settings file on every start, dropping its
    // comments and any line it cannot read.
    if (readSetting(QStringLiteral("installpath")).isEmpty())
        writeSetting(QStringLiteral("installpath"), programFolder());
    state.CapWidth = 320;
    state.CapHeight = 240;
    makePrivateFolder(programFile(QStringLiteral("photo")));
    makeStudioFilesPrivate();
    // A shot cut off by a power loss leaves a hidden temporary in its set.
    const QDir photo(programFile(QStringLiteral("photo")));
    for (const QString &set : photo.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        removeAbandonedTemporaries(photo.filePath(set));
}

void catchTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

namespace {

void endEventLoop()
{
    // exit, not quit: no window is asked to close, so none can refuse. Before
    // the loop runs (start-up lets events through on its own) exit does
    // nothing, so the request waits for the loop.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    else
        QTimer::singleShot(10, QCoreApplication::instance(), endEventLoop);
}

} // namespace

void quitOnTerminationSignals()
{
    if (signalSockets[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(signalSockets[0], &byte, 1);
        endEventLoop();
    });
}

} // namespace xq

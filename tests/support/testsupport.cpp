#include "testsupport.h"

#include <QDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xq::test {

TempProgramFolder::TempProgramFolder() : previous_(qgetenv("XQPAI_HOME"))
{
    qputenv("XQPAI_HOME", dir_.path().toLocal8Bit());
}

TempProgramFolder::~TempProgramFolder()
{
    if (previous_.isEmpty())
        qunsetenv("XQPAI_HOME");
    else
        qputenv("XQPAI_HOME", previous_);
}

ScriptedSeams::ScriptedSeams()
{
    setSoundPlayer(std::make_unique<ScriptedSound>(&sounds));
    setKeyboardLock(std::make_unique<ScriptedKeyboard>(&numLock));
    setPrompts(std::make_unique<ScriptedPrompts>(&messages));
}

ScriptedSeams::~ScriptedSeams()
{
    setSoundPlayer(nullptr);
    setKeyboardLock(nullptr);
    setPrompts(nullptr);
}

QString builtAppFolder()
{
    return qEnvironmentVariable("XQPAI_APP_DIR");
}

namespace {
void applyFileSizeLimit(qint64 bytes)
{
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}
} // namespace

int runWithFileSizeLimit(qint64 bytes, const std::function<int()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        applyFileSizeLimit(bytes);
        ::_exit(work());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void limitFileSize(QProcess &process, qint64 bytes)
{
    process.setChildProcessModifier([bytes] { applyFileSizeLimit(bytes); });
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace xq::test

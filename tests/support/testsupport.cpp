#include "testsupport.h"

#include <QApplication>
#include <QWidget>
#include <QBuffer>
#include <QDir>

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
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
    // An empty previous value is treated as unset, so the variable is removed rather than set
    // empty.
    if (previous_.isEmpty())
        qunsetenv("XQPAI_HOME");
    else
        qputenv("XQPAI_HOME", previous_);
}

namespace {

// An empty queue gives T(): an empty string, no font, an invalid colour or 0, which the prompts
// treat as cancel.
template <typename T> T takeFront(std::deque<T> &queue)
{
    if (queue.empty())
        return T();
    T front = queue.front();
    queue.pop_front();
    return front;
}

} // namespace

int ScriptedPrompts::message(QWidget *, const QString &text, const QString &, Icon, Buttons buttons)
{
    log_->append(text);
    buttonsAsked.append(buttons);
    // Messages never cancel: once the queue runs out, every message gets the fixed answer.
    return messageAnswers.empty() ? answer_ : takeFront(messageAnswers);
}

QString ScriptedPrompts::fileDialog(QWidget *, const FileQuestion &question)
{
    fileQuestions.push_back(question);
    return takeFront(fileAnswers);
}

bool ScriptedPrompts::fontDialog(QWidget *, QFont *font)
{
    // The offered font is recorded before the answer replaces it.
    fontsOffered << *font;
    const std::optional<QFont> answer = takeFront(fontAnswers);
    if (answer)
        *font = *answer;
    return answer.has_value();
}

QColor ScriptedPrompts::colorDialog(QWidget *, const QColor &initial, const QColor &customColor)
{
    colorsOffered << initial;
    customColorsOffered << customColor;
    return takeFront(colorAnswers);
}

QString ScriptedPrompts::inputBox(QWidget *, const QString &prompt, const QString &, const QString &)
{
    inputPrompts << prompt;
    return takeFront(inputAnswers);
}

ScriptedSeams::ScriptedSeams()
{
    setSoundPlayer(std::make_unique<ScriptedSound>(&sounds));
    setKeyboardLock(std::make_unique<ScriptedKeyboard>(&numLock));
    auto scripted = std::make_unique<ScriptedPrompts>(&messages);
    // The raw pointer is kept before ownership moves to the prompt seam, and it stays valid until
    // the destructor removes the seam.
    prompts = scripted.get();
    setPrompts(std::move(scripted));
}

ScriptedSeams::~ScriptedSeams()
{
    // The seams are cleared because the installed objects point at this object's members and must
    // not outlive them.
    setSoundPlayer(nullptr);
    setKeyboardLock(nullptr);
    setPrompts(nullptr);
}

QString builtAppFolder()
{
    return qEnvironmentVariable("XQPAI_APP_DIR");
}

ToolRun runXqtool(QProcess &process, const QStringList &args, const QByteArray &input, int waitMs)
{
    process.start(builtAppFolder() + QStringLiteral("/xqtool"), args);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(waitMs);
    // A crash or kill gives -1. Output is read after the wait, so a run cut off by the timeout
    // returns what it wrote so far.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

namespace {
void applyFileSizeLimit(qint64 bytes)
{
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits are the same, so the limited process cannot raise its own limit back.
    const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}
} // namespace

int runWithFileSizeLimit(qint64 bytes, const std::function<int()> &work)
{
    const pid_t child = ::fork();
    // The child applies the limit and calls _exit with work's result, which skips the copied
    // parent's exit handlers. The exit status keeps only the low 8 bits, 0 to 255.
    if (child == 0) {
        applyFileSizeLimit(bytes);
        ::_exit(work());
    }
    int status = 0;
    // A failed fork, a failed wait or a child ended by a signal gives -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void limitFileSize(QProcess &process, qint64 bytes)
{
    // The modifier runs in the child between fork and exec, so the limit binds only the started
    // program.
    process.setChildProcessModifier([bytes] { applyFileSizeLimit(bytes); });
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

const std::vector<HostileFile> &hostileFiles()
{
    // Built once, on first call. The 2 GB entry is 2 << 30 = 2147483648 bytes, made by resizing an
    // empty file.
    static const std::vector<HostileFile> files{
        {"pipe", [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"link to the zero device", [](const QString &path) { return QFile::link(QStringLiteral("/dev/zero"), path); }},
        {"2 GB", [](const QString &path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.resize(qint64(2) << 30);
         }},
    };
    return files;
}

QByteArray encodedPicture(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save records a test failure but still returns the bytes, empty or partial.
    EXPECT_TRUE(picture.save(&buffer, format));
    return bytes;
}

void closeWindowsExcept(const QWidget *keep)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != keep && w->isVisible())
            w->close();
    // Closing only posts the deletion of windows that delete themselves on close. Sending the
    // deferred deletes now destroys them before the next case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace xq::test

#pragma once
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/prompts.h"
#include "platform/sound.h"

#include <QColor>
#include <QImage>
#include <QFont>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QWidget;

#include <deque>
#include <functional>
#include <vector>
#include <functional>
#include <optional>
#include <vector>

namespace xq::test {

// A fresh, empty program folder for one test; XQPAI_HOME points at it while
// the object lives.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString &relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// Records every sound asked for instead of playing it.
// A steady clock that moves only when the test moves `*now` (milliseconds).
class ScriptedClock final : public Clock {
public:
    explicit ScriptedClock(const qint64 *now) : now_(now) {}
    int secondOfMinute() override { return int(*now_ / 1000 % 60); }
    qint64 milliseconds() override { return *now_; }

private:
    const qint64 *now_;
};

class ScriptedSound final : public SoundPlayer {
public:
    bool play(const QString &path) override
    {
        played->append(path);
        return true;
    }
    QStringList *played;
    explicit ScriptedSound(QStringList *log) : played(log) {}
};

// A Num Lock that lives in memory.
class ScriptedKeyboard final : public KeyboardLock {
public:
    explicit ScriptedKeyboard(bool *state) : state_(state) {}
    bool numLock() override { return *state_; }
    void toggleNumLock() override { *state_ = !*state_; }

private:
    bool *state_;
};

// Answers messages and dialogs from a script and keeps what was asked.
// Messages take the next of messageAnswers, else the fixed answer; each
// dialog takes the next answer of its queue, and an empty queue cancels it
// (as do an empty path or text, an empty font and an invalid colour).
class ScriptedPrompts final : public Prompts {
public:
    explicit ScriptedPrompts(QStringList *log, int answer = AnswerOk) : log_(log), answer_(answer) {}
    int message(QWidget *, const QString &text, const QString &, Icon, Buttons) override;
    QString fileDialog(QWidget *, const FileQuestion &question) override;
    bool fontDialog(QWidget *, QFont *font) override;
    QColor colorDialog(QWidget *, const QColor &initial, const QColor &customColor) override;
    QString inputBox(QWidget *, const QString &prompt, const QString &title, const QString &defaultText) override;

    std::deque<int> messageAnswers;
    std::deque<QString> fileAnswers;
    std::deque<std::optional<QFont>> fontAnswers;
    std::deque<QColor> colorAnswers;
    std::deque<QString> inputAnswers;

    QList<Buttons> buttonsAsked; // of each message, in order
    std::vector<FileQuestion> fileQuestions;
    QList<QFont> fontsOffered;
    QList<QColor> colorsOffered; // the starting colour of each colour dialog
    QList<QColor> customColorsOffered;
    QStringList inputPrompts;

private:
    QStringList *log_;
    int answer_;
};

// Installs the scripted seams above for the lifetime of the object.
struct ScriptedSeams {
    QStringList sounds;
    QStringList messages;
    bool numLock = true;
    ScriptedPrompts *prompts; // owned by the prompt seam
    ScriptedSeams();
    ~ScriptedSeams();
};

// Folder of the built program (the ready program folder of the build).
QString builtAppFolder();

// What a run of the built xqtool gave: its exit status (-1 when it did not
// exit normally), standard output and standard error.
struct ToolRun {
    int exitCode = -1;
    QString out, err;
};
// Runs the built xqtool with `args` in `process`, which the caller has set
// up (environment, limits), with `input` on its standard input, and waits
// for it up to `waitMs`.
ToolRun runXqtool(QProcess &process, const QStringList &args, const QByteArray &input = {}, int waitMs = 120000);

// A full disk without root: no file may grow past `bytes`, and SIGXFSZ is
// ignored so an oversized write fails with EFBIG instead of killing.
// runWithFileSizeLimit runs `work` in a forked child so limited and returns
// its exit status (-1 when it did not exit normally); limitFileSize applies
// the limit to a process before it starts.
int runWithFileSizeLimit(qint64 bytes, const std::function<int()> &work);
void limitFileSize(QProcess &process, qint64 bytes);

// The names in `folder` that are neither "." nor "..", hidden ones included,
// sorted: a leftover temporary shows here.
QStringList folderEntries(const QString &folder);

// What may stand where a data file is expected and must be neither waited on
// nor read whole: a pipe, a link to the endless zero device and a 2 GB file
// (sparse: it takes no disk). make() puts one at a path.
struct HostileFile {
    const char *name;
    std::function<bool(const QString &path)> make;
};
const std::vector<HostileFile> &hostileFiles();

// The file bytes of `picture` in `format` ("BMP", "PNG", "JPG", …).
QByteArray encodedPicture(const QImage &picture, const char *format);

// Closes every shown top-level window but `keep` and lets the closed ones
// that delete themselves go, so the next case starts with one screen.
void closeWindowsExcept(const QWidget *keep);

} // namespace xq::test

#pragma once
#include "platform/keyboard.h"
#include "platform/prompts.h"
#include "platform/sound.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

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

// Answers every message with a fixed answer and keeps the texts shown.
class ScriptedPrompts final : public Prompts {
public:
    explicit ScriptedPrompts(QStringList *log, int answer = AnswerOk) : log_(log), answer_(answer) {}
    int message(QWidget *, const QString &text, const QString &, Icon, Buttons) override
    {
        log_->append(text);
        return answer_;
    }

private:
    QStringList *log_;
    int answer_;
};

// Installs the scripted seams above for the lifetime of the object.
struct ScriptedSeams {
    QStringList sounds;
    QStringList messages;
    bool numLock = true;
    ScriptedSeams();
    ~ScriptedSeams();
};

// Folder of the built program (the ready program folder of the build).
QString builtAppFolder();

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

} // namespace xq::test

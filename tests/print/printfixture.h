#pragma once
#include "templatefixture.h"
#include "testsupport.h"

#include "platform/printer.h"
#include "platform/prompts.h"
#include "platform/wallpaper.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QThread>
#include <atomic>

namespace xq::test {

// A program folder with a template database and one photo set in it.
class PhotoSetFolder {
public:
    // Templates 1 (one slot at 0, 0, 320 × 240), 2 (two slots side by side)
    // and 4 (two by two).
    PhotoSetFolder();
    // Makes photo/<name>/ and returns its path (with '/').
    QString makeSet(const QString &name);
    // A 640 × 480 shot in one colour written as slot `slot`'s bitmap.
    void writeShot(const QString &setPath, int slot, const QColor &color, QSize size = QSize(640, 480));

    TempProgramFolder folder;
};

// The colour of shot i in the fixtures: clearly different per slot.
QColor shotColor(int slot);

// What the scripted printer reports and what it was given.
struct PrinterScript {
    QString name = QStringLiteral("scripted");
    QSizeF area = QSizeF(16000, 11000); // printable twips
    bool ready = true;
    QString why = QStringLiteral("打印机已停止，请检查打印机");
    QString refusal; // non-empty: printSheet fails with it
    QList<QImage> sheets;
    // What every job taken comes to; Failed says `failure`.
    Printer::JobState jobEnd = Printer::JobState::Finished;
    QString failure = QStringLiteral("打印机出错，相片没有打印出来，请联系工作人员");
    // While true, asking for the default printer waits, as on a print
    // system that stalls in the middle of a question.
    std::atomic<bool> stalled{false};
};

class ScriptedPrinter final : public Printer {
public:
    explicit ScriptedPrinter(PrinterScript *script) : s_(script) {}
    QString defaultPrinter() override
    {
        while (s_->stalled)
            QThread::msleep(5);
        return s_->name;
    }
    QSizeF printableArea() override { return s_->area; }
    bool ready(QString *why) override
    {
        if (!s_->ready)
            *why = s_->why;
        return s_->ready;
    }
    bool printSheet(const QImage &sheet, QString *error, int *job) override
    {
        if (!s_->refusal.isEmpty()) {
            *error = s_->refusal;
            return false;
        }
        s_->sheets.append(sheet);
        if (job)
            *job = int(s_->sheets.size());
        return true;
    }
    JobState jobState(int, QString *why) override
    {
        if (s_->jobEnd == JobState::Failed)
            *why = s_->failure;
        return s_->jobEnd;
    }

private:
    PrinterScript *s_;
};

class ScriptedWallpaper final : public WallpaperSetter {
public:
    ScriptedWallpaper(QStringList *files, const bool *works) : files_(files), works_(works) {}
    bool setWallpaper(const QString &file, QString *why) override
    {
        files_->append(file);
        if (!*works_)
            *why = QStringLiteral("桌面没有接受这张墙纸。");
        return *works_;
    }

private:
    QStringList *files_;
    const bool *works_;
};

// Messages answered with `answer`; the save dialog answers `savePath`, an
// input box `typed`.
class PrintPrompts final : public Prompts {
public:
    int message(QWidget *, const QString &text, const QString &title, Icon, Buttons asked) override
    {
        messages.append(text);
        titles.append(title);
        buttons.append(asked);
        return answer;
    }
    QString fileDialog(QWidget *, const FileQuestion &question) override
    {
        dialogs.append(question.title + QStringLiteral(" @ ") + question.folder);
        return savePath;
    }
    QString inputBox(QWidget *, const QString &, const QString &, const QString &defaultText) override
    {
        inputs.append(defaultText);
        return typed.isNull() ? defaultText : typed;
    }
    QStringList messages;
    QStringList titles;
    QList<Buttons> buttons;
    QStringList dialogs;
    int answer = AnswerOk;
    QString savePath;
    QStringList inputs; // the text each input box proposed
    QString typed;      // what is typed into an input box; null: the proposal is taken
};

} // namespace xq::test

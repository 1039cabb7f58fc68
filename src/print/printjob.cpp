#include "print/printjob.h"

#include "platform/log.h"
#include "platform/printer.h"
#include "print/paper.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace xq {
namespace {

using namespace std::chrono_literals;

// How often a taken job is asked about.
constexpr auto kPollEvery = 1000ms;
// How long the program's end waits for a job to let go of the printer.
constexpr auto kQuitWait = 5000ms;

} // namespace

PrintJob::PrintJob(const QImage &sheet, const QString &setName, std::chrono::milliseconds followLimit)
    : sheet_(sheet), setName_(setName), followLimit_(followLimit)
{
}

void PrintJob::start()
{
    thread_ = QThread::create([this] { run(); });
    connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    connect(thread_, &QThread::finished, this, &QObject::deleteLater);
    // The printer must not go away under a job still asking about it.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        stop_ = true;
        thread_->wait(QDeadlineTimer(kQuitWait));
    });
    thread_->start();
}

void PrintJob::run()
{
    QString why;
    int id = 0;
    if (!printer().printSheet(sheet_, &why, &id)) {
        logWarning(QStringLiteral("print: the sheet of set %1 was not taken: %2").arg(setName_, why));
        emit refused(why);
        return;
    }
    countPrint(setName_, id);
    emit taken();
    const QDeadlineTimer deadline(followLimit_);
    const auto finish = [&](Outcome outcome, const QString &what) {
        logWarning(QStringLiteral("print: job %1 of set %2 %3").arg(id).arg(setName_, what));
        emit ended(outcome, why);
    };
    for (;;) {
        why.clear();
        switch (printer().jobState(id, &why)) {
        case Printer::JobState::Finished:
            return finish(Outcome::Finished, QStringLiteral("printed"));
        case Printer::JobState::Failed:
            return finish(Outcome::Failed, QStringLiteral("failed"));
        case Printer::JobState::Unknown:
            return finish(Outcome::Unknown, QStringLiteral("cannot be followed; whether it printed is unknown"));
        case Printer::JobState::Pending:
            break;
        }
        if (deadline.hasExpired() || !pause())
            return finish(Outcome::Unknown,
                         QStringLiteral("had not ended after %1 s; whether it printed is unknown")
                             .arg(std::chrono::duration_cast<std::chrono::seconds>(followLimit_).count()));
    }
}

bool PrintJob::pause()
{
    const QDeadlineTimer next(kPollEvery);
    while (!stop_ && !next.hasExpired())
        QThread::msleep(50);
    return !stop_;
}

} // namespace xq

/*
 * Sends one composed sheet to the print system and follows it to its end, all on the print thread.
 * start() moves the job there and queues send(). send() hands the sheet over and drops it, then
 * either emits refused and deletes the job, or counts the print, emits taken and starts polling
 * through follow(). follow() re-arms a one-second single-shot timer until the job state is final
 * or the deadline passes. finish() then stops the timer, logs, emits ended and deletes the job.
 */
#include "print/printjob.h"

#include "platform/heap.h"
#include "platform/log.h"
#include "platform/printer.h"
#include "print/paper.h"
#include "print/printthread.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace xq {
namespace {

using namespace std::chrono_literals;

// How often a taken job is asked about.
constexpr auto kPollEvery = 1000ms;

} // namespace

PrintJob::PrintJob(QImage sheet, const QString &setName, std::chrono::milliseconds followLimit)
    : sheet_(std::move(sheet)), setName_(setName), followLimit_(followLimit)
{
}

void PrintJob::start()
{
    moveToThread(printThread());
    // Queued so that send() runs in the print thread's event loop after the move; a direct call
    // would run it on the caller's thread.
    QMetaObject::invokeMethod(this, &PrintJob::send, Qt::QueuedConnection);
}

void PrintJob::send()
{
    QString why;
    const bool sent = printer().printSheet(sheet_, &why, &id_);
    // The print system has the page now (or will not have it): the sheet,
    // tens of megabytes for a large page, goes, and so does what the print
    // system's drawing left free on the heap.
    sheet_ = QImage();
    QMetaObject::invokeMethod(qApp, &returnFreeHeapSoon, Qt::QueuedConnection);
    if (!sent) {
        logWarning(QStringLiteral("print: the sheet of set %1 was not taken: %2").arg(setName_, why));
        emit refused(why);
        deleteLater();
        return;
    }
    countPrint(setName_, id_);
    emit taken();
    // The deadline starts only once the sheet is taken, so the follow limit counts from the
    // handover.
    deadline_.setRemainingTime(followLimit_);
    poll_ = new QTimer(this);
    // Single-shot and restarted at the end of follow(), so a slow jobState call never has a second
    // poll queued behind it.
    poll_->setSingleShot(true);
    poll_->setInterval(kPollEvery);
    connect(poll_, &QTimer::timeout, this, &PrintJob::follow);
    // The first question is asked at once rather than after one poll interval.
    follow();
}

void PrintJob::follow()
{
    QString why;
    switch (printer().jobState(id_, &why)) {
    case Printer::JobState::Finished:
        return finish(Outcome::Finished, QStringLiteral("printed"));
    case Printer::JobState::Failed:
        return finish(Outcome::Failed, QStringLiteral("failed"), why);
    case Printer::JobState::Unknown:
        return finish(Outcome::Unknown, QStringLiteral("cannot be followed; whether it printed is unknown"));
    case Printer::JobState::Pending:
        break;
    }
    if (deadline_.hasExpired())
        return finish(Outcome::Unknown,
                      QStringLiteral("had not ended after %1 s; whether it printed is unknown")
                          .arg(std::chrono::duration_cast<std::chrono::seconds>(followLimit_).count()));
    poll_->start();
}

void PrintJob::finish(Outcome outcome, const QString &what, const QString &why)
{
    poll_->stop();
    logWarning(QStringLiteral("print: job %1 of set %2 %3").arg(id_).arg(setName_, what));
    emit ended(outcome, why);
    deleteLater();
}

} // namespace xq

#pragma once
#include <QImage>
#include <QObject>
#include <QDeadlineTimer>
#include <QString>
#include <chrono>

class QTimer;

namespace xq {

// One sheet on its way to the default printer, on the print thread (see
// printthread.h): handed to the print system, counted once the print system
// took it, then followed until the print system says it printed or failed,
// or until the follow limit, after which its state is unknown. The job lets
// go of the sheet as soon as the print system has it.
class PrintJob : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Finished, Failed, Unknown };
    Q_ENUM(Outcome)

    // Long enough for a printer that is busy with a few sheets first.
    static constexpr std::chrono::milliseconds kFollowLimit = std::chrono::minutes(3);

    // Made with new on the caller's thread; deletes itself once it has ended.
    // Whoever listens connects before start() and may go away at any time
    // after. The sheet is best moved in: the job then holds the only copy.
    PrintJob(QImage sheet, const QString &setName, std::chrono::milliseconds followLimit = kFollowLimit);
    void start();

signals:
    // The print system took the sheet and it is counted.
    void taken();
    // The print system did not take it; `why` in the customer's words.
    void refused(const QString &why);
    // After taken(): how the job ended; `why` says why it failed.
    void ended(xq::PrintJob::Outcome outcome, const QString &why);

private:
    void send();
    // Asks the print system where the job stands; ends the job once it has
    // ended or the follow limit has passed.
    void follow();
    void finish(Outcome outcome, const QString &what, const QString &why = QString());

    QImage sheet_;
    const QString setName_;
    const std::chrono::milliseconds followLimit_;
    int id_ = 0;
    QDeadlineTimer deadline_;
    QTimer *poll_ = nullptr;
};

} // namespace xq

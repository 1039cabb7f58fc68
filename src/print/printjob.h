#pragma once
#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>

class QThread;

namespace xq {

// One sheet on its way to the default printer, off the screen's thread:
// handed to the print system, counted once the print system took it, then
// followed until the print system says it printed or failed, or until the
// follow limit, after which its state is unknown.
class PrintJob : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Finished, Failed, Unknown };
    Q_ENUM(Outcome)

    // Long enough for a printer that is busy with a few sheets first.
    static constexpr std::chrono::milliseconds kFollowLimit = std::chrono::minutes(3);

    // Made with new; deletes itself once it has ended. Whoever listens
    // connects before start() and may go away at any time after.
    PrintJob(const QImage &sheet, const QString &setName, std::chrono::milliseconds followLimit = kFollowLimit);
    void start();

signals:
    // The print system took the sheet and it is counted.
    void taken();
    // The print system did not take it; `why` in the customer's words.
    void refused(const QString &why);
    // After taken(): how the job ended; `why` says why it failed.
    void ended(xq::PrintJob::Outcome outcome, const QString &why);

private:
    void run();
    // Waits until the next question to the print system; false when the
    // program is ending.
    bool pause();

    const QImage sheet_;
    const QString setName_;
    const std::chrono::milliseconds followLimit_;
    QThread *thread_ = nullptr;
    std::atomic<bool> stop_{false};
};

} // namespace xq

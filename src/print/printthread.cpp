#include "print/printthread.h"

#include "platform/log.h"
#include "platform/printer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <future>
#include <memory>

namespace xq {
namespace {

// How long the program's end waits for the print thread to let go of the
// printer.
constexpr auto kQuitWait = std::chrono::milliseconds(5000);

// One question on its way to the print thread; it says when it is answered
// and then goes.
class Question final : public QObject {
    Q_OBJECT
public:
    explicit Question(std::function<void()> work) : work_(std::move(work)) {}

    // Hands the question to the print thread; whoever listens to answered()
    // connects before.
    void post()
    {
        moveToThread(printThread());
        QMetaObject::invokeMethod(this, &Question::run, Qt::QueuedConnection);
    }

signals:
    void answered();

private:
    void run()
    {
        work_();
        emit answered();
        deleteLater();
    }

    std::function<void()> work_;
};

void stopPrintThread()
{
    // The printer must not go away under a question or a job still using it.
    printThread()->quit();
    printThread()->wait(QDeadlineTimer(kQuitWait));
}

} // namespace

QThread *printThread()
{
    static QThread *const thread = [] {
        auto *started = new QThread;
        started->setObjectName(QStringLiteral("print"));
        started->start();
        qAddPostRoutine(stopPrintThread);
        return started;
    }();
    return thread;
}

void askPrintSystem(QObject *context, std::function<void()> question, std::function<void(bool answered)> answer)
{
    // Both ends run on the context's thread; the first one answers.
    auto pending = std::make_shared<bool>(true);
    const auto once = [pending, answer = std::move(answer)](bool answered) {
        if (std::exchange(*pending, false))
            answer(answered);
    };
    auto *asked = new Question(std::move(question));
    QObject::connect(asked, &Question::answered, context, [once] { once(true); });
    QTimer::singleShot(kAskLimit, context, [once] { once(false); });
    asked->post();
}

std::optional<QSizeF> defaultPrintablePage()
{
    auto found = std::make_shared<std::promise<QSizeF>>();
    std::future<QSizeF> page = found->get_future();
    (new Question([found] {
        QSizeF area;
        if (!printer().defaultPrinter().isEmpty())
            area = printer().printableArea();
        found->set_value(area);
    }))->post();
    if (page.wait_for(kAskLimit) != std::future_status::ready) {
        logWarning(QStringLiteral("printer: the print system gave no page within %1 ms; laid out without a printer")
                       .arg(kAskLimit.count()));
        return std::nullopt;
    }
    const QSizeF area = page.get();
    if (area.isEmpty())
        return std::nullopt;
    return area;
}

} // namespace xq

#include "printthread.moc"

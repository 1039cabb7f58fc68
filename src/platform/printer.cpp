#include "platform/printer.h"

#include "platform/log.h"
#include "platform/seam.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QtMath>
#include <chrono>
#include <cstring>
#include <optional>
#include <cups/cups.h>

namespace xq {
namespace {

using namespace std::chrono_literals;

// How long the screen waits for the print system to answer before it takes
// it as absent. Qt's and CUPS's own queries wait a minute for each answer.
constexpr auto kAnswerLimit = 3000ms;
// Handing a page over (tens of megabytes for a large sheet) may take longer.
constexpr auto kSendLimit = 30000ms;
// A scheduler that kept silent is taken as absent this long without asking
// again, so that one action of the print screen, which asks several times,
// waits once.
constexpr auto kSilenceKept = 5000ms;

struct HttpClose {
    void operator()(http_t *http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

// A wait that times out is given up: the answer is not coming.
int giveUp(http_t *, void *)
{
    return 0;
}

// A connection of our own to the scheduler whose connecting and every wait
// for an answer end at `deadline`; null when none is made in time.
Connection connectWithin(const QDeadlineTimer &deadline)
{
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 int(deadline.remainingTime()), nullptr));
    if (http)
        httpSetTimeout(http.get(), qMax<qint64>(deadline.remainingTime(), 100) / 1000.0, giveUp, nullptr);
    return http;
}

// CUPS reads which scheduler to ask (CUPS_SERVER, client.conf) once per
// thread and keeps its own connection to it open. The print thread lives as
// long as the program, so each question forgets both once it is answered:
// the next one reads the setting afresh, as a new thread did, and no
// connection stays open between questions.
struct OneQuestion {
    OneQuestion() = default;
    OneQuestion(const OneQuestion &) = delete;
    OneQuestion &operator=(const OneQuestion &) = delete;
    ~OneQuestion() { cupsSetServer(nullptr); }
};

// Both printers set the page up the same way: landscape, 300 dpi and colour
// set explicitly, since Qt prints in grey on a queue that does not announce
// colour.
void setUpPage(QPrinter &page)
{
    page.setResolution(kPrintDpi);
    page.setPageOrientation(QPageLayout::Landscape);
    page.setColorMode(QPrinter::Color);
    page.setFullPage(false);
    page.setDocName(QStringLiteral("星趣拍"));
}

// In the page's own dots: in inches Qt rounds the area to a hundredth of
// an inch, which may reach a dot or two beyond what the painter can reach.
QSizeF printableTwips(QPrinter &page)
{
    return page.pageRect(QPrinter::DevicePixel).size() * kTwipsPerInch / page.resolution();
}

bool drawSheet(QPrinter &page, const QImage &sheet, QString *error)
{
    QPainter painter;
    if (!painter.begin(&page)) {
        if (error)
            *error = QStringLiteral("打印机无法开始打印，请检查打印机后再打印");
        return false;
    }
    // Without a full page the painter's origin is the top left of the
    // printable area. The page runs at kPrintDpi, so the sheet is drawn one
    // pixel to a dot. Without the lossless hint Qt's PDF engine stores it as
    // JPEG, which blurs the frames' fine lines and the shots' edges.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QPointF(0, 0), sheet);
    if (!painter.end() || page.printerState() == QPrinter::Error) {
        if (error)
            *error = QStringLiteral("打印机出错，打印没有完成，请检查打印机后再打印");
        return false;
    }
    return true;
}

// Why the print system turned a job down, in the customer's words.
QString refusalReason(ipp_status_t status)
{
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("打印机不接受打印任务，请检查打印机");
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE:
        return QStringLiteral("找不到默认打印机，请检查打印机");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return QStringLiteral("没有使用这台打印机的权限，请联系管理员");
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_TOO_MANY_JOBS:
        return QStringLiteral("打印机正忙，请稍后再打印");
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
    case IPP_STATUS_ERROR_REQUEST_ENTITY:
        return QStringLiteral("打印机无法接收这张相片，请检查打印机设置");
    default:
        return QStringLiteral("打印系统拒绝了打印任务，请检查打印机后再打印");
    }
}

const QString kNoAnswer = QStringLiteral("打印系统没有响应，请检查打印机后再打印");
// Told when the print file cannot be written whole: nearly always a full disk.
const QString kDiskFull = QStringLiteral("磁盘已满，临时文件夹放不下打印文件，相片没有打印，请通知工作人员");

// Whether the page was written whole: a PDF file ends with its end marker.
// A disk that fills up cuts the file short without the painter noticing.
bool wholePrintFile(const QString &path)
{
    QFile file(path);
    QByteArray tail;
    if (file.open(QIODevice::ReadOnly) && file.size() > 16 && file.seek(file.size() - 16))
        tail = file.read(16);
    if (tail.contains("%%EOF"))
        return true;
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    logWarning(QStringLiteral("printer: the print file %1 was cut short at %2 bytes (%3 bytes free on %4); "
                              "nothing was sent")
                   .arg(path)
                   .arg(file.size())
                   .arg(disk.bytesAvailable())
                   .arg(disk.rootPath()));
    return false;
}

// Hands the print file to the scheduler as one job, with the options Qt's
// own printing would give it; the job's number, or 0 with the reason in
// *error. A job whose document did not arrive whole is cancelled, so no
// empty job stays in the queue.
int submit(QPrinter &page, const QString &path, QString *error)
{
    const QByteArray queue = page.printerName().section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray media = page.pageLayout().pageSize().key().toUtf8();
    const QByteArray title = page.docName().toUtf8();
    cups_option_t *options = nullptr;
    int count = cupsAddOption("media", media.constData(), 0, &options);
    count = cupsAddOption("sides", "one-sided", count, &options);
    count = cupsAddOption("landscape", "", count, &options);
    const auto freeOptions = qScopeGuard([&] { cupsFreeOptions(count, options); });

    const Connection http = connectWithin(QDeadlineTimer(kSendLimit));
    QFile file(path);
    const auto refused = [&](int id, const QString &step) {
        const ipp_status_t status = http ? cupsLastError() : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        logWarning(QStringLiteral("printer: the print system refused the job %1: %2: %3 (status 0x%4)")
                       .arg(id)
                       .arg(step, http ? QString::fromUtf8(cupsLastErrorString()) : QStringLiteral("no connection"))
                       .arg(int(status), 4, 16, QLatin1Char('0')));
        if (id > 0 && http)
            cupsCancelJob2(http.get(), queue.constData(), id, 1);
        if (error)
            *error = http ? refusalReason(status) : kNoAnswer;
        return 0;
    };
    if (!file.open(QIODevice::ReadOnly)) {
        logWarning(QStringLiteral("printer: cannot read the print file %1: %2").arg(path, file.errorString()));
        if (error)
            *error = kDiskFull;
        return 0;
    }
    const int id = http ? cupsCreateJob(http.get(), queue.constData(), title.constData(), count, options) : 0;
    if (id <= 0)
        return refused(0, QStringLiteral("create"));
    http_status_t sending = cupsStartDocument(http.get(), queue.constData(), id, title.constData(), CUPS_FORMAT_PDF, 1);
    while (sending == HTTP_STATUS_CONTINUE && !file.atEnd()) {
        const QByteArray chunk = file.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        sending = cupsWriteRequestData(http.get(), chunk.constData(), size_t(chunk.size()));
    }
    if (sending != HTTP_STATUS_CONTINUE || !file.atEnd())
        return refused(id, QStringLiteral("send"));
    if (cupsFinishDocument(http.get(), queue.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return refused(id, QStringLiteral("finish"));
    return id;
}

// Why a job ended without printing, in the customer's words.
QString jobFailure(ipp_jstate_t state)
{
    return state == IPP_JSTATE_CANCELED ? QStringLiteral("打印任务被取消了，相片没有打印出来")
                                        : QStringLiteral("打印机出错，相片没有打印出来，请联系工作人员");
}

class SystemPrinter final : public Printer {
public:
    QString defaultPrinter() override
    {
        const OneQuestion question;
        return askDefault().value_or(QString());
    }

    QSizeF printableArea() override
    {
        const OneQuestion question;
        const std::optional<QString> name = askDefault();
        if (!name || name->isEmpty())
            return {};
        QPrinter page(QPrinterInfo::printerInfo(*name), QPrinter::HighResolution);
        setUpPage(page);
        return printableTwips(page);
    }

    bool ready(QString *why) override
    {
        const OneQuestion question;
        const QByteArray name = defaultPrinter().toUtf8();
        const Connection http = name.isEmpty() ? nullptr : connectWithin(QDeadlineTimer(kAnswerLimit));
        cups_dest_t *dest = http ? cupsGetNamedDest(http.get(), name.constData(), nullptr) : nullptr;
        if (!dest) {
            *why = QStringLiteral("找不到默认打印机，请检查打印机");
            return false;
        }
        // printer-state 5 is "stopped"; a queue can also refuse new jobs
        // while it runs.
        const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
        const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        const bool stopped = state && qstrcmp(state, "5") == 0;
        const bool refusing = accepting && qstrcmp(accepting, "false") == 0;
        cupsFreeDests(1, dest);
        if (stopped)
            *why = QStringLiteral("打印机已停止，请检查打印机");
        else if (refusing)
            *why = QStringLiteral("打印机不接受打印任务，请检查打印机");
        return !stopped && !refusing;
    }

    bool printSheet(const QImage &sheet, QString *error, int *job) override
    {
        const OneQuestion question;
        const std::optional<QString> name = askDefault();
        if (!name || name->isEmpty()) {
            if (error)
                *error = name ? QStringLiteral("找不到默认打印机，请检查打印机") : kNoAnswer;
            return false;
        }
        // The printer asked about, not whatever Qt takes as the default.
        QPrinter page(QPrinterInfo::printerInfo(*name), QPrinter::HighResolution);
        setUpPage(page);
        // The page goes into a print file of our own first (a name without
        // ".pdf" keeps the printer's page set-up): only a whole file is
        // handed over, so a full disk is reported as such and leaves no
        // empty job in the queue, and the job's number comes back.
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/xqpai-print-XXXXXX"));
        if (!file.open()) {
            logWarning(QStringLiteral("printer: no print file in %1: %2").arg(QDir::tempPath(), file.errorString()));
            if (error)
                *error = kDiskFull;
            return false;
        }
        file.close();
        page.setOutputFileName(file.fileName());
        if (!drawSheet(page, sheet, error))
            return false;
        if (!wholePrintFile(file.fileName())) {
            if (error)
                *error = kDiskFull;
            return false;
        }
        const int id = submit(page, file.fileName(), error);
        if (job)
            *job = id;
        return id > 0;
    }

    JobState jobState(int job, QString *why) override
    {
        const OneQuestion question;
        if (job <= 0)
            return JobState::Unknown;
        const Connection http = connectWithin(QDeadlineTimer(kAnswerLimit));
        if (!http)
            return JobState::Pending;
        ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        static const char *const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
        ipp_t *answer = cupsDoRequest(http.get(), request, "/");
        if (!answer)
            return JobState::Pending; // no answer this time
        const auto deleteAnswer = qScopeGuard([answer] { ippDelete(answer); });
        if (ippGetStatusCode(answer) > IPP_STATUS_OK_EVENTS_COMPLETE) {
            logWarning(QStringLiteral("printer: job %1 is not known to the print system: %2")
                           .arg(job)
                           .arg(QString::fromUtf8(cupsLastErrorString())));
            return JobState::Unknown;
        }
        const auto state = ipp_jstate_t(ippGetInteger(ippFindAttribute(answer, "job-state", IPP_TAG_ENUM), 0));
        if (state == IPP_JSTATE_COMPLETED)
            return JobState::Finished;
        if (state != IPP_JSTATE_CANCELED && state != IPP_JSTATE_ABORTED)
            return JobState::Pending;
        QStringList reasons;
        ipp_attribute_t *reasonList = ippFindAttribute(answer, "job-state-reasons", IPP_TAG_KEYWORD);
        for (int i = 0; i < ippGetCount(reasonList); ++i)
            reasons.append(QString::fromUtf8(ippGetString(reasonList, i, nullptr)));
        const char *message = ippGetString(ippFindAttribute(answer, "job-printer-state-message", IPP_TAG_TEXT), 0, nullptr);
        logWarning(QStringLiteral("printer: job %1 %2: %3 (%4)")
                       .arg(job)
                       .arg(state == IPP_JSTATE_CANCELED ? QStringLiteral("was cancelled") : QStringLiteral("was aborted"))
                       .arg(message ? QString::fromUtf8(message) : QStringLiteral("no message"))
                       .arg(reasons.join(QLatin1Char(','))));
        if (why)
            *why = jobFailure(state);
        return JobState::Failed;
    }

private:
    // The default printer's name (empty: none) when the scheduler answers
    // within the limit; nothing when it does not. Every query of Qt and CUPS
    // asks this first, because they would wait a minute on a scheduler that
    // accepts connections but does not answer (hung or stopped).
    std::optional<QString> askDefault()
    {
        if (QMutexLocker kept(&silenceLock_); !silence_.hasExpired())
            return std::nullopt;
        const Connection http = connectWithin(QDeadlineTimer(kAnswerLimit));
        // Any answer, "no default printer" too, shows that it is at work.
        ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
        ipp_t *answer = http ? cupsDoRequest(http.get(), request, "/") : (ippDelete(request), nullptr);
        if (answer) {
            const char *name = ippGetString(ippFindAttribute(answer, "printer-name", IPP_TAG_NAME), 0, nullptr);
            const QString found = name ? QString::fromUtf8(name) : QString();
            ippDelete(answer);
            return found;
        }
        const int failure = http ? httpError(http.get()) : 0;
        const QString reason = !http     ? QStringLiteral("no connection")
                               : failure ? QString::fromLocal8Bit(strerror(failure))
                                         : QStringLiteral("no reply");
        logWarning(QStringLiteral("printer: the print system at %1:%2 gave no answer within %3 ms (%4)")
                       .arg(QString::fromUtf8(cupsServer()))
                       .arg(ippPort())
                       .arg(std::chrono::milliseconds(kAnswerLimit).count())
                       .arg(reason));
        QMutexLocker kept(&silenceLock_);
        silence_.setRemainingTime(kSilenceKept);
        return std::nullopt;
    }

    // A print job asks from its own thread while the screen may ask too.
    QMutex silenceLock_;
    QDeadlineTimer silence_; // expired: ask the scheduler
};

class PdfPrinter final : public Printer {
public:
    PdfPrinter(const QString &file, const QSizeF &pageSize) : file_(file), pageSize_(pageSize) {}

    QString defaultPrinter() override { return QStringLiteral("PDF"); }
    QSizeF printableArea() override
    {
        QPrinter page(QPrinter::HighResolution);
        setUp(page);
        return printableTwips(page);
    }
    bool ready(QString *) override { return true; }
    bool printSheet(const QImage &sheet, QString *error, int *job) override
    {
        QPrinter page(QPrinter::HighResolution);
        setUp(page);
        if (!drawSheet(page, sheet, error))
            return false;
        if (job)
            *job = 1;
        return true;
    }
    // The file is whole once printSheet returns.
    JobState jobState(int, QString *) override { return JobState::Finished; }

private:
    void setUp(QPrinter &page) const
    {
        page.setOutputFormat(QPrinter::PdfFormat);
        page.setOutputFileName(file_);
        page.setPageSize(QPageSize(pageSize_, QPageSize::Millimeter));
        setUpPage(page);
    }

    QString file_;
    QSizeF pageSize_;
};

constinit Seam<Printer> printerSeam(makeSystemPrinter);

} // namespace

QSize sheetPixels(const QSizeF &size)
{
    // Multiplied first, a size of whole dots stays whole on the way.
    const QSizeF dots = size * kPrintDpi / kTwipsPerInch;
    return {qFloor(dots.width()), qFloor(dots.height())};
}

std::unique_ptr<Printer> makeSystemPrinter()
{
    return std::make_unique<SystemPrinter>();
}

std::unique_ptr<Printer> makePdfPrinter(const QString &pdfFile, const QSizeF &pageSize)
{
    return std::make_unique<PdfPrinter>(pdfFile, pageSize);
}

void setPrinter(std::unique_ptr<Printer> printer)
{
    printerSeam.set(std::move(printer));
}

Printer &printer()
{
    return printerSeam.get();
}

} // namespace xq

#include "platform/printer.h"

#include "platform/seam.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cups/cups.h>

namespace xq {
namespace {

constexpr int kPrintDpi = 300;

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

QSizeF printableTwips(QPrinter &page)
{
    return page.pageRect(QPrinter::Inch).size() * kTwipsPerInch;
}

bool drawSheet(QPrinter &page, const QImage &sheet, const QSizeF &size, QString *error)
{
    QPainter painter;
    if (!painter.begin(&page)) {
        if (error)
            *error = QStringLiteral("打印机无法开始打印");
        return false;
    }
    // Without a full page the painter's origin is the top left of the
    // printable area.
    const double scale = page.resolution() / kTwipsPerInch;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, size.width() * scale, size.height() * scale), sheet);
    if (!painter.end() || page.printerState() == QPrinter::Error) {
        if (error)
            *error = QStringLiteral("打印机出错，打印没有完成");
        return false;
    }
    return true;
}

class SystemPrinter final : public Printer {
public:
    QString defaultPrinter() override { return QPrinterInfo::defaultPrinterName(); }

    QSizeF printableArea() override
    {
        QPrinter page(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        setUpPage(page);
        return printableTwips(page);
    }

    bool ready(QString *why) override
    {
        const QByteArray name = defaultPrinter().toUtf8();
        cups_dest_t *dest = name.isEmpty() ? nullptr : cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
        if (!dest) {
            *why = QStringLiteral("找不到默认打印机");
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

    bool printSheet(const QImage &sheet, const QSizeF &size, QString *error) override
    {
        QPrinter page(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        setUpPage(page);
        if (!drawSheet(page, sheet, size, error))
            return false;
        // Qt hands the page to CUPS when the painter ends but keeps the
        // answer to itself; the answer is the last one on this thread.
        if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
            if (error)
                *error = QStringLiteral("打印系统拒绝了打印任务：%1").arg(QString::fromUtf8(cupsLastErrorString()));
            return false;
        }
        return true;
    }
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
    bool printSheet(const QImage &sheet, const QSizeF &size, QString *error) override
    {
        QPrinter page(QPrinter::HighResolution);
        setUp(page);
        return drawSheet(page, sheet, size, error);
    }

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

#include "logtext.h"
#include "privatecups.h"
#include "testsupport.h"

#include "platform/log.h"
#include "platform/printer.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <memory>

using namespace xq;
using namespace xq::test;

namespace {

constexpr double kPtPerMm = 72.0 / 25.4;
// A6 at 100 %: 140 × 105 mm.
const QSizeF kA6Twips(7936.6, 5952.45);

// A sheet of A6 at the page's resolution whose every pixel differs from its
// neighbours: JPEG or any resampling on the way would change it.
QImage detailedSheet()
{
    QImage canvas(sheetPixels(kA6Twips), QImage::Format_RGB32);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            canvas.setPixel(x, y, qRgb((x * 37) & 255, (y * 59) & 255, (x ^ y) & 255));
    return canvas;
}

TEST(SheetPixels, WholeDotsAtThePageResolutionNeverBeyondTheSize)
{
    const struct {
        QSizeF twips;
        QSize pixels;
    } cases[] = {
        {kA6Twips, QSize(1653, 1240)},                // 1653.46 × 1240.09 dots
        {QSizeF(1440, 720), QSize(300, 150)},         // whole inches are whole dots
        {QSizeF(1439.99, 719.99), QSize(299, 149)},   // a hair short of a dot is one dot less
    };
    for (const auto &c : cases)
        EXPECT_EQ(sheetPixels(c.twips), c.pixels) << c.twips.width() << " x " << c.twips.height();
}

// One scheduler for the whole program: the client library keeps its
// connection per process.
class SystemPrinter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cups = new PrivateCups; }
    static void TearDownTestSuite()
    {
        delete cups;
        cups = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(cups->ok()) << cups->error().toStdString();
        ASSERT_TRUE(cups->client(QStringLiteral("cupsenable"), {PrivateCups::queue()}));
        ASSERT_TRUE(cups->client(QStringLiteral("cupsaccept"), {PrivateCups::queue()}));
        printer = makeSystemPrinter();
    }

    static PrivateCups *cups;
    std::unique_ptr<Printer> printer;
};

PrivateCups *SystemPrinter::cups = nullptr;

// The spooled document is the page as Qt wrote it (the raw queue keeps it):
// the sheet's own pixels, one to a dot, 140 × 105 mm at the top left.
TEST_F(SystemPrinter, PrintsOneLandscapeColourPageWithTheSheetPixelForPixel)
{
    EXPECT_EQ(printer->defaultPrinter(), PrivateCups::queue());
    const QSizeF area = printer->printableArea();
    EXPECT_GT(area.width(), area.height()) << "landscape";
    QString why;
    ASSERT_TRUE(printer->ready(&why)) << why.toStdString();

    const int before = int(cups->spooledDocuments().size());
    const QImage sheet = detailedSheet();
    QString error;
    ASSERT_TRUE(printer->printSheet(sheet, &error)) << error.toStdString();
    const QStringList docs = cups->waitForDocuments(before + 1);
    ASSERT_EQ(docs.size(), before + 1);

    EXPECT_TRUE(isSheetPrint(docs.last(), QSizeF(140.0, 105.0), QSize(1653, 1240)));
    EXPECT_TRUE(pdfImage(docs.last()).convertToFormat(QImage::Format_RGB32) == sheet) << "not the sheet's pixels";
}

// The printable area is what the printer's painter can reach, to the dot:
// a sheet as large as it stays inside it.
TEST_F(SystemPrinter, ASheetAsLargeAsThePrintableAreaStaysInsideIt)
{
    QImage sheet(sheetPixels(printer->printableArea()), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    const int before = int(cups->spooledDocuments().size());
    QString error;
    ASSERT_TRUE(printer->printSheet(sheet, &error)) << error.toStdString();
    const QStringList docs = cups->waitForDocuments(before + 1);
    ASSERT_EQ(docs.size(), before + 1);
    EXPECT_TRUE(isSheetPrint(docs.last(), QSizeF(sheet.size()) / kPrintDpi * 25.4, sheet.size()));
}

TEST_F(SystemPrinter, StoppedOrRejectingQueueIsNotReady)
{
    QString why;
    ASSERT_TRUE(cups->client(QStringLiteral("cupsdisable"), {PrivateCups::queue()}));
    EXPECT_FALSE(printer->ready(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("停止"))) << why.toStdString();

    ASSERT_TRUE(cups->client(QStringLiteral("cupsenable"), {PrivateCups::queue()}));
    ASSERT_TRUE(cups->client(QStringLiteral("cupsreject"), {PrivateCups::queue()}));
    why.clear();
    EXPECT_FALSE(printer->ready(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("不接受"))) << why.toStdString();
}

TEST_F(SystemPrinter, RefusedJobIsReportedNotSwallowed)
{
    ASSERT_TRUE(cups->client(QStringLiteral("cupsreject"), {PrivateCups::queue()}));
    const int before = int(cups->spooledDocuments().size());
    const qsizetype logged = test::logText().size();
    QString error;
    EXPECT_FALSE(printer->printSheet(detailedSheet(), &error));
    // The customer reads why in Chinese and what to do; what CUPS said goes to the log.
    EXPECT_EQ(error, QStringLiteral("打印机不接受打印任务，请检查打印机"));
    EXPECT_TRUE(test::logText().mid(logged).contains("the print system refused the job"));
    EXPECT_EQ(cups->spooledDocuments().size(), before);
}

// A temporary folder that cannot take the whole print file (a full disk,
// here a file size limit): the customer is told the disk is full, not that
// the printer failed, the log says how far the file got, and neither a job
// cut short nor an empty one reaches the queue or stays in its list.
TEST_F(SystemPrinter, AFullTemporaryFolderIsToldAsSuchAndLeavesNoJob)
{
    // As large as the page takes and detailed: its print file runs to
    // megabytes, well past the limit, which the log file stays under.
    QImage sheet(sheetPixels(printer->printableArea()), QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, qRgb((x * 37) & 255, (y * 59) & 255, (x ^ y) & 255));
    QTemporaryDir temp;
    const qsizetype logged = test::logText().size();
    const int before = int(cups->spooledDocuments().size());
    const int told = runWithFileSizeLimit(4 * logFileLimit(), [&] {
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        QString error;
        int job = -1;
        const bool printed = makeSystemPrinter()->printSheet(sheet, &error, &job);
        return !printed && error.startsWith(QStringLiteral("磁盘已满")) && job <= 0 ? 0 : 1;
    });
    EXPECT_EQ(told, 0) << "the print went or another reason was given";
    EXPECT_TRUE(test::logText().mid(logged).contains("was cut short")) << test::logText().mid(logged).toStdString();
    EXPECT_EQ(cups->spooledDocuments().size(), before);
    cups_job_t *jobs = nullptr;
    const int active = cupsGetJobs(&jobs, PrivateCups::queue().toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(active, jobs);
    EXPECT_EQ(active, 0) << "a job stays in the queue's list";
    EXPECT_EQ(folderEntries(temp.path()), QStringList()) << "the print file was left behind";
}

// A scheduler that takes connections but answers nothing (hung): each
// question would wait a minute on the screen's thread. They all read as "no
// printer" within seconds, the reasons say what to do, the log says why, and
// once the scheduler runs again the printer is back.
TEST_F(SystemPrinter, HungSchedulerReadsAsNoPrinterWithinSeconds)
{
    const qsizetype logged = test::logText().size();
    ASSERT_TRUE(cups->stall());
    auto resume = qScopeGuard([] { cups->resume(); });
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(printer->defaultPrinter().isEmpty());
    EXPECT_TRUE(printer->printableArea().isEmpty());
    QString why;
    EXPECT_FALSE(printer->ready(&why));
    QString error;
    EXPECT_FALSE(printer->printSheet(detailedSheet(), &error));
    EXPECT_LT(waited.elapsed(), 20000) << "a hung scheduler held the questions for minutes";
    resume.dismiss();
    ASSERT_TRUE(cups->resume());

    for (const QString &reason : {why, error})
        EXPECT_TRUE(reason.endsWith(QStringLiteral("请检查打印机")) || reason.endsWith(QStringLiteral("再打印")))
            << reason.toStdString();
    EXPECT_TRUE(test::logText().mid(logged).contains("gave no answer")) << test::logText().mid(logged).toStdString();

    printer = makeSystemPrinter();
    EXPECT_EQ(printer->defaultPrinter(), PrivateCups::queue());
}

TEST(PdfPrinter, WritesTheSamePageIntoAFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    auto pdfPrinter = makePdfPrinter(file);
    const QImage sheet = detailedSheet();
    QString error;
    ASSERT_TRUE(pdfPrinter->printSheet(sheet, &error)) << error.toStdString();
    PdfFacts pdf;
    ASSERT_TRUE(readPdf(file, pdf));
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_NEAR(pdf.pageSizePt.width() / kPtPerMm, 297.0, 0.5);
    EXPECT_EQ(pdf.imageColor, QStringLiteral("rgb"));
    EXPECT_EQ(pdf.imageEncoding, QStringLiteral("image"));
    EXPECT_NEAR(pdf.imagePlacePt.height() / kPtPerMm, 105.0, 0.1);
    EXPECT_TRUE(pdfImage(file).convertToFormat(QImage::Format_RGB32) == sheet);
}

} // namespace

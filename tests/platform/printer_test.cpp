#include "privatecups.h"

#include "platform/printer.h"

#include <gtest/gtest.h>
#include <memory>

using namespace xq;
using namespace xq::test;

namespace {

constexpr double kPtPerMm = 72.0 / 25.4;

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
    static QImage sheet()
    {
        QImage canvas(1280, 960, QImage::Format_RGB32);
        canvas.fill(QColor(200, 40, 40));
        return canvas;
    }

    static PrivateCups *cups;
    std::unique_ptr<Printer> printer;
};

PrivateCups *SystemPrinter::cups = nullptr;

TEST_F(SystemPrinter, PrintsOneLandscapeColourPageWithTheSheetAtItsSize)
{
    EXPECT_EQ(printer->defaultPrinter(), PrivateCups::queue());
    const QSizeF area = printer->printableArea();
    EXPECT_GT(area.width(), area.height()) << "landscape";
    QString why;
    ASSERT_TRUE(printer->ready(&why)) << why.toStdString();

    const int before = int(cups->spooledDocuments().size());
    // A6 at 100 %: 7936.6 × 5952.45 twips, 140 × 105 mm.
    QString error;
    ASSERT_TRUE(printer->printSheet(sheet(), QSizeF(7936.6, 5952.45), &error)) << error.toStdString();
    const QStringList docs = cups->waitForDocuments(before + 1);
    ASSERT_EQ(docs.size(), before + 1);

    EXPECT_TRUE(isSheetPrint(docs.last(), QSizeF(140.0, 105.0)));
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
    QString error;
    EXPECT_FALSE(printer->printSheet(sheet(), QSizeF(7936.6, 5952.45), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(cups->spooledDocuments().size(), before);
}

TEST(PdfPrinter, WritesTheSamePageIntoAFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    auto pdfPrinter = makePdfPrinter(file);
    QImage canvas(1280, 960, QImage::Format_RGB32);
    canvas.fill(Qt::blue);
    QString error;
    ASSERT_TRUE(pdfPrinter->printSheet(canvas, QSizeF(7936.6, 5952.45), &error)) << error.toStdString();
    PdfFacts pdf;
    ASSERT_TRUE(readPdf(file, pdf));
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_NEAR(pdf.pageSizePt.width() / kPtPerMm, 297.0, 0.5);
    EXPECT_EQ(pdf.imageColor, QStringLiteral("rgb"));
    EXPECT_NEAR(pdf.imagePlacePt.height() / kPtPerMm, 105.0, 0.1);
}

} // namespace

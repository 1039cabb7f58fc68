#include "logtext.h"
#include "printfixture.h"
#include "privatecups.h"

#include "compose/frmxqpai.h"
#include "editor/frmpicedit.h"
#include "frames/framelibrary.h"
#include "controls/lqcommand.h"
#include "platform/kiosk.h"
#include "platform/rounding.h"
#include "platform/settings.h"
#include "print/composition.h"
#include "print/frmprint2.h"
#include "print/paper.h"
#include "print/photoset.h"
#include "print/printjob.h"
#include "print/printthread.h"
#include "shell/appstate.h"
#include "shell/screens.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace xq;
using namespace xq::test;

namespace {

const QString kSet = QStringLiteral("20240101120000");

class PrintScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XQPAI_CAMERA", "none");
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        resetAppState();
        appState().SkinId = QStringLiteral("101");
        // Every case starts as on a first run.
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("xqpai"), QStringLiteral("xqpai")).clear();
        auto ask = std::make_unique<PrintPrompts>();
        ui = ask.get();
        setPrompts(std::move(ask));
        setPrinter(std::make_unique<ScriptedPrinter>(&paper));
        setWallpaperSetter(std::make_unique<ScriptedWallpaper>(&wallpapers, &wallpaperWorks));
        main = std::make_unique<frmXqpai>();
        setMainScreen(main.get());
    }
    void TearDown() override
    {
        setKioskOption(false);
        screen.reset();
        setMainScreen(nullptr);
        setPrinter(nullptr);
        setWallpaperSetter(nullptr);
    }

    // A set just shot: `shots` shots of template `templateId`.
    QString shootSet(int templateId, int shots, const QString &name = kSet)
    {
        const QString set = sets.makeSet(name);
        for (int i = 0; i < shots; ++i)
            sets.writeShot(set, i, shotColor(i));
        AppState &s = appState();
        s.CurTemplateId = templateId;
        s.SlotCount = shots;
        s.PhotoSetPath = set;
        s.SlotFrameFiles.clear();
        for (int i = 0; i < shots; ++i)
            s.SlotFrameFiles.append(QStringLiteral("/frames/边框%1.jpg").arg(i));
        return set;
    }
    // A set on disk with its psinfo.dat, as an earlier visit left it.
    void storedSet(const QString &name, int templateId, int shots)
    {
        const QString set = sets.makeSet(name);
        QStringList frames;
        for (int i = 0; i < shots; ++i) {
            sets.writeShot(set, i, shotColor(i));
            frames.append(QStringLiteral("f%1.jpg").arg(i));
        }
        ASSERT_TRUE(WritePsInfo(set, templateId, frames));
    }
    frmPrint2 &open()
    {
        screen = std::make_unique<frmPrint2>();
        screen->show();
        QCoreApplication::processEvents();
        return *screen;
    }
    void press(QWidget *w, int key) { QTest::keyClick(w, Qt::Key(key)); }
    // The job runs off the screen's thread; the screen answers when it is done.
    static void waitForPrint(const frmPrint2 &s)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s.printing(); }, 30000));
    }
    // Until the print thread has answered everything asked so far: it
    // answers in turn, so once this question's answer is in, the earlier
    // ones have arrived (or were dropped for a screen that is gone).
    static void waitForPrintThread()
    {
        QObject probe;
        bool answered = false;
        askPrintSystem(&probe, [] {}, [&](bool) { answered = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000));
        QCoreApplication::processEvents();
    }
    // What became of a job the print system took shows once it ends.
    static ::testing::AssertionResult jobShows(const frmPrint2 &s, const QString &text)
    {
        if (QTest::qWaitFor([&] { return s.lblJob->text() == text; }, 60000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the print screen says " << s.lblJob->text().toStdString();
    }

    PhotoSetFolder sets;
    ScriptedSeams seams;
    QTemporaryDir dataHome;
    PrintPrompts *ui = nullptr;
    PrinterScript paper;
    QStringList wallpapers;
    bool wallpaperWorks = true;
    std::unique_ptr<frmXqpai> main;
    std::unique_ptr<frmPrint2> screen;
};

TEST_F(PrintScreen, AfterShootingRecordsTheSetAndShowsEveryShotWhereItPrints)
{
    const QString set = shootSet(2, 2);
    frmPrint2 &s = open();
    QFile info(set + QStringLiteral("psinfo.dat"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    EXPECT_EQ(info.readAll(), psinfoBytes(2, appState().SlotFrameFiles));
    EXPECT_FALSE(s.cobHisPath->isVisible());
    EXPECT_FALSE(s.cmdDel->isVisible());
    EXPECT_EQ(s.focusWidget(), s.cmdPrint) << "the focus goes to the print button at the first paint";

    // First start: A4, 0 mm, 100 %, automatic fit, mode A.
    EXPECT_EQ(s.Combo1->currentIndex(), 0);
    EXPECT_EQ(s.Combo2->currentText(), QStringLiteral("0"));
    EXPECT_EQ(s.Combo3->currentText(), QStringLiteral("100"));
    EXPECT_TRUE(s.Option1[1]->isChecked());
    EXPECT_FALSE(s.Combo1->isEnabled());
    EXPECT_EQ(s.cmdViewType->caption(), QStringLiteral("预览模式Ａ"));
    EXPECT_EQ(s.SheetHeight, 11000.0f) << "the 16000 × 11000 page is wider than 4 : 3";

    const PageBox box = layoutPageBox(false, 16000, 11000);
    EXPECT_EQ(s.picMB->geometry(), QRect(6, 3, 621, roundHalfEven(box.height / 15)));
    for (int i = 0; i < 2; ++i) {
        QLabel *image = s.imgXK[i];
        ASSERT_TRUE(image->isVisible());
        EXPECT_EQ(image->pixmap().toImage().pixelColor(5, 5), shotColor(i));
        TemplateSlots layout;
        ASSERT_TRUE(readTemplateSlots(2, layout));
        const QRectF twips = slotOnPage(layout.rows[i], s.SheetWidth, box.width, 16000, true);
        EXPECT_EQ(image->x(), roundHalfEven(twips.x() / 15));
        EXPECT_EQ(image->width(), roundHalfEven(twips.width() / 15));
    }
    EXPECT_TRUE(s.shpSel->isVisible());
    // The selection frame is one pixel larger than the photo on every side,
    // so its three-pixel red line starts one pixel outside the photo.
    const QRect photo = s.imgXK[0]->geometry();
    EXPECT_EQ(s.shpSel->geometry(), photo.adjusted(-1, -1, 1, 1));
    const QImage page = s.picMB->grab().toImage();
    const int y = photo.center().y();
    EXPECT_EQ(page.pixelColor(photo.left() - 2, y), QColor(Qt::white));
    for (int x = photo.left() - 1; x <= photo.left() + 1; ++x)
        EXPECT_EQ(page.pixelColor(x, y), QColor(255, 0, 0)) << "column " << x - photo.left();
    EXPECT_EQ(page.pixelColor(photo.left() + 2, y), shotColor(0));
}

TEST_F(PrintScreen, UnknownStoredPaperGivesTheA6EntryEverywhere)
{
    shootSet(1, 1);
    writeSetting(QStringLiteral("pssize"), QStringLiteral("9"));
    writeSetting(QStringLiteral("autosize"), QStringLiteral("0"));
    frmPrint2 &s = open();
    EXPECT_EQ(s.Combo1->currentIndex(), 2);
    EXPECT_EQ(s.SheetWidth, manualSheet(2, 0, 1).width);
}

TEST_F(PrintScreen, ZoomChoicesAreStoredAndSetTheSheet)
{
    shootSet(1, 1);
    writeSetting(QStringLiteral("autosize"), QStringLiteral("0"));
    frmPrint2 &s = open();
    EXPECT_TRUE(s.Combo1->isEnabled());
    s.Combo1->setCurrentIndex(2);
    emit s.Combo1->activated(2);
    s.Combo3->setCurrentIndex(3); // 50 %
    emit s.Combo3->activated(3);
    s.Combo2->setCurrentIndex(60); // +10 mm
    emit s.Combo2->activated(60);
    EXPECT_EQ(s.SheetHeight, 3543.125f);
    EXPECT_EQ(readSetting(QStringLiteral("pssize")), QStringLiteral("2"));
    EXPECT_EQ(readSetting(QStringLiteral("sfhm")), QStringLiteral("60"));
    EXPECT_EQ(readSetting(QStringLiteral("sfbfb")), QStringLiteral("3"));

    s.Option1[1]->click();
    EXPECT_EQ(readSetting(QStringLiteral("autosize")), QStringLiteral("1"));
    EXPECT_FALSE(s.Combo2->isEnabled());
    s.Option1[0]->click();
    EXPECT_EQ(s.SheetHeight, 3543.125f) << "manual again: the stored choices come back";
}

// A6 at 100 % is 140 × 105 mm: 1653 × 1240 dots of the 300 dpi page,
// composed from the shots at that size. A save in between is 1280 × 960 and
// does not change what the next print sends.
TEST_F(PrintScreen, PrintsTheSheetComposedAtThePageResolutionAndComposesOnce)
{
    const QString set = shootSet(2, 2);
    writeSetting(QStringLiteral("pssize"), QStringLiteral("2"));
    writeSetting(QStringLiteral("autosize"), QStringLiteral("0"));
    frmPrint2 &s = open();
    s.cmdPrint->Click();
    EXPECT_TRUE(s.printing());
    EXPECT_TRUE(s.picTip->isVisible());
    const QLabel *tip = s.picTip->findChild<QLabel *>(QStringLiteral("Label5"));
    EXPECT_EQ(tip->text(), QStringLiteral("正在连接打印机…"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->text() != QStringLiteral("正在连接打印机…"); }));
    EXPECT_EQ(tip->text(), QStringLiteral("正在打印…"));
    s.cmdPrint->Click(); // a second press while the job is on its way sends nothing
    waitForPrint(s);
    ASSERT_EQ(paper.sheets.size(), 1);
    TemplateSlots layout;
    ASSERT_TRUE(readTemplateSlots(2, layout));
    ClsDIB composed;
    ASSERT_TRUE(ComposeSheet(1653, 1240, set, layout, composed));
    const QImage expected = composed.toImage();
    EXPECT_TRUE(paper.sheets[0] == expected);
    EXPECT_FALSE(s.picTip->isVisible());

    QTemporaryDir out;
    ui->savePath = out.filePath(QStringLiteral("sheet.bmp"));
    s.cmdSave->Click();
    EXPECT_EQ(QImage(ui->savePath).size(), QSize(1280, 960));
    s.cmdPrint->Click();
    waitForPrint(s);
    ASSERT_EQ(paper.sheets.size(), 2);
    EXPECT_TRUE(paper.sheets[1] == expected);

    // The next print sends the same composition: the shots are not read again.
    ASSERT_TRUE(QFile::remove(shotFile(set, 1)));
    s.cmdPrint->Click();
    waitForPrint(s);
    ASSERT_EQ(paper.sheets.size(), 3);
    EXPECT_TRUE(paper.sheets[2] == expected);
    const QString sent = QStringLiteral("已发送到打印机");
    const QString saved = QStringLiteral("相片已保存为：\r\n") + QDir::toNativeSeparators(ui->savePath);
    EXPECT_EQ(ui->messages, QStringList({sent, saved, sent, sent}));
}

TEST_F(PrintScreen, PrintFailuresAreShownAndNothingIsSent)
{
    const QString set = shootSet(2, 2);
    frmPrint2 &s = open();

    paper.ready = false;
    s.PrintPic();
    waitForPrint(s);
    EXPECT_EQ(ui->messages.value(0), paper.why) << "a stopped printer is reported before anything is sent";

    paper.ready = true;
    paper.refusal = QStringLiteral("打印机正忙，请稍后再打印");
    s.PrintPic();
    waitForPrint(s);
    EXPECT_EQ(ui->messages.value(1), paper.refusal);
    EXPECT_EQ(ui->titles.value(1), QStringLiteral("错误"));

    paper.refusal.clear();
    s.LayoutPreview(); // a new layout marks the composition stale
    QFile damaged(shotFile(set, 1)); // a shot that is there but cannot be read
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("damaged");
    damaged.close();
    s.PrintPic();
    waitForPrint(s);
    EXPECT_TRUE(ui->messages.value(2).startsWith(QStringLiteral("相片合成失败"))) << "not a sheet with a hole";

    paper.name.clear();
    s.PrintPic();
    waitForPrint(s);
    EXPECT_EQ(ui->messages.value(3), QStringLiteral("没有找到可以使用的打印机\r\n如果有安装请检查连接是否正常"));
    EXPECT_EQ(ui->titles.value(3), QStringLiteral("错误"));
    EXPECT_EQ(s.PageWidth, kNoPrinterPageWidth) << "laid out again on the fixed page";

    appState().SlotCount = 0;
    s.PrintPic();
    EXPECT_EQ(ui->messages.value(4), QStringLiteral("没有照片可以打印"));
    EXPECT_TRUE(paper.sheets.isEmpty());
    EXPECT_FALSE(s.picTip->isVisible());
}

// A hung print scheduler (it takes connections, answers nothing): the print
// screen that opens after the last shot and its 打印相片 answer within
// seconds, on the fixed page and with the no-printer message, instead of
// freezing the studio for minutes.
TEST_F(PrintScreen, HungPrintSystemIsNoPrinterAndFreezesNothing)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.ok()) << cups.error().toStdString();
    setPrinter(makeSystemPrinter());
    shootSet(2, 2);
    ASSERT_TRUE(cups.stall());
    const auto resume = qScopeGuard([&] { cups.resume(); });
    QElapsedTimer waited;
    waited.start();
    frmPrint2 &s = open();
    EXPECT_EQ(s.PageWidth, kNoPrinterPageWidth);
    EXPECT_TRUE(s.imgXK[1]->isVisible());
    s.cmdPrint->Click();
    waitForPrint(s);
    EXPECT_LT(waited.elapsed(), 30000) << "a hung scheduler froze the screen";
    EXPECT_EQ(ui->messages, QStringList{QStringLiteral("没有找到可以使用的打印机\r\n如果有安装请检查连接是否正常")});
    EXPECT_FALSE(s.picTip->isVisible());
}

// A scheduler that stops right after 打印相片 (it takes connections and
// answers nothing): whenever it stops, the screen's thread never waits on it
// and says it is connecting or printing, and once the scheduler runs again
// the print screen says how the print went. Esc still leaves the screen, and
// a screen gone meanwhile hears nothing of the answer.
TEST_F(PrintScreen, ASchedulerStoppingAfterPrintLeavesTheScreenLive)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.ok()) << cups.error().toStdString();
    setPrinter(makeSystemPrinter());
    shootSet(1, 1);
    const QStringList results{QStringLiteral("已发送到打印机，正在打印…"), QStringLiteral("打印完成，请取相片"),
                              QStringLiteral("打印失败：打印系统没有响应，请检查打印机后再打印")};
    const QStringList busy{QStringLiteral("正在连接打印机…"), QStringLiteral("正在打印…")};
    // Stops the scheduler `ms` after the press, while the press is handled.
    const auto stopAfter = [&](int ms) {
        return std::thread([&cups, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            cups.stall();
        });
    };
    for (const int ms : {0, 10, 50}) {
        SCOPED_TRACE(ms);
        frmPrint2 &s = open();
        ui->messages.clear();
        std::thread stopper = stopAfter(ms);
        QElapsedTimer handled;
        handled.start();
        s.cmdPrint->Click();
        stopper.join();
        bool ran = false;
        QTimer::singleShot(0, &s, [&] { ran = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 1000));
        EXPECT_LT(handled.elapsed(), 1000) << "the screen's thread waited on the print system";
        const QLabel *tip = s.picTip->findChild<QLabel *>(QStringLiteral("Label5"));
        if (s.printing()) {
            EXPECT_TRUE(s.picTip->isVisible() && busy.contains(tip->text())) << tip->text().toStdString();
        }
        ASSERT_TRUE(cups.resume());
        waitForPrint(s);
        EXPECT_TRUE(results.contains(s.lblJob->text())) << s.lblJob->text().toStdString();
        EXPECT_EQ(ui->messages.size(), 1);
        if (!s.lblJob->text().startsWith(QStringLiteral("打印失败"))) {
            EXPECT_TRUE(jobShows(s, QStringLiteral("打印完成，请取相片")));
        }
    }

    frmPrint2 &s = open();
    ui->messages.clear();
    std::thread stopper = stopAfter(0);
    s.cmdPrint->Click();
    stopper.join();
    QTest::keyClick(s.focusWidget() ? s.focusWidget() : &s, Qt::Key_Escape);
    EXPECT_TRUE(s.isHidden()) << "Esc did not leave the print screen";
    const QStringList told = ui->messages;
    screen.reset();
    ASSERT_TRUE(cups.resume());
    waitForPrintThread();
    EXPECT_EQ(ui->messages, told) << "a screen that was gone heard the answer";
}

// A print system stuck in a question past the limit: the print screen says
// it does not respond, and the answer that comes at last sends nothing.
TEST_F(PrintScreen, AnAnswerPastTheLimitIsNoAnswerAndSendsNothing)
{
    shootSet(1, 1);
    frmPrint2 &s = open();
    paper.stalled = true;
    auto release = qScopeGuard([&] { paper.stalled = false; });
    s.cmdPrint->Click();
    EXPECT_TRUE(s.printing());
    waitForPrint(s);
    const QString noAnswer = QStringLiteral("打印系统没有响应，请检查打印机后再打印");
    EXPECT_EQ(s.lblJob->text(), QStringLiteral("打印失败：") + noAnswer);
    EXPECT_EQ(ui->messages, QStringList{noAnswer});
    EXPECT_FALSE(s.picTip->isVisible());

    release.dismiss();
    paper.stalled = false;
    waitForPrintThread();
    EXPECT_EQ(ui->messages, QStringList{noAnswer});
    EXPECT_TRUE(paper.sheets.isEmpty()) << "the late answer printed after the customer was told it failed";
}

// Through a real scheduler: the customer hears that the job went to the
// printer, or why the print system would not take it, in Chinese.
TEST_F(PrintScreen, PrintSystemAnswersReachTheCustomer)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.ok()) << cups.error().toStdString();
    setPrinter(makeSystemPrinter());
    shootSet(1, 1);
    frmPrint2 &s = open();
    s.cmdPrint->Click();
    waitForPrint(s);
    EXPECT_EQ(cups.waitForDocuments(1).size(), 1);
    EXPECT_EQ(ui->messages, QStringList{QStringLiteral("已发送到打印机")});

    ASSERT_TRUE(cups.client(QStringLiteral("cupsreject"), {PrivateCups::queue()}));
    s.cmdPrint->Click();
    waitForPrint(s);
    EXPECT_EQ(ui->messages.value(1), QStringLiteral("打印机不接受打印任务，请检查打印机"));
    EXPECT_EQ(ui->titles.value(1), QStringLiteral("错误"));

    // The same refusal when the queue turns jobs away only at submission.
    QString why;
    QImage sheet(60, 45, QImage::Format_RGB32);
    sheet.fill(Qt::red);
    EXPECT_FALSE(makeSystemPrinter()->printSheet(sheet, &why));
    EXPECT_EQ(why, QStringLiteral("打印机不接受打印任务，请检查打印机"));
    EXPECT_EQ(cups.spooledDocuments().size(), 1);
}

// Through a print scheduler, every way of sizing the sheet reaches the paper
// at 300 dots per inch, losslessly, from the top left of the printable area
// and wholly inside it. A4 by hand (210 mm high) is taller than the
// printable area of an A4 landscape page: it prints scaled down to that
// area, and the preview shows it at that size too.
TEST_F(PrintScreen, EverySheetPrintsAtThePageResolutionWithinThePrintableArea)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.ok()) << cups.error().toStdString();
    setPrinter(makeSystemPrinter());
    shootSet(1, 1); // one slot at (0, 0, 320, 240) of the 650 units across
    constexpr double ptPerMm = 72.0 / 25.4;
    const QRectF printable = printableAreaPt();
    const double fullHeightMm = printable.height() / ptPerMm;
    ASSERT_LT(fullHeightMm, 210.0) << "this page must be too small for A4 by hand";
    const struct {
        const char *choice;
        const char *autosize;
        const char *paper;
        double heightMm;
    } cases[] = {
        {"A6 by hand", "0", "2", 105.0},
        {"A4 by hand", "0", "0", fullHeightMm},
        {"automatic fit", "1", "0", fullHeightMm},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        writeSetting(QStringLiteral("autosize"), QLatin1String(c.autosize));
        writeSetting(QStringLiteral("pssize"), QLatin1String(c.paper));
        frmPrint2 &s = open();
        const int before = int(cups.spooledDocuments().size());
        ui->messages.clear();
        s.cmdPrint->Click();
        waitForPrint(s);
        const QStringList docs = cups.waitForDocuments(before + 1);
        ASSERT_EQ(docs.size(), before + 1);
        EXPECT_EQ(ui->messages, QStringList{QStringLiteral("已发送到打印机")});

        PdfFacts pdf;
        ASSERT_TRUE(readPdf(docs.last(), pdf));
        const QRectF placed = pdf.imagePlacePt;
        // As high as the case says and 4 : 3, each within the 0.1 mm of
        // whole dots.
        EXPECT_TRUE(isSheetPrint(docs.last(), QSizeF(placed.height() / ptPerMm * 4 / 3, c.heightMm), pdf.imagePixels));
        EXPECT_NEAR(pdf.imagePixels.width() / (placed.width() / 72), 300.0, 0.5);
        EXPECT_NEAR(pdf.imagePixels.height() / (placed.height() / 72), 300.0, 0.5);
        // The slot spans the same share of the page box as of the printable area.
        EXPECT_NEAR(s.imgXK[0]->width(), s.picMB->width() * placed.width() * 320 / 650 / printable.width(), 1.0);
        EXPECT_EQ(readSetting(QStringLiteral("pssize")), QLatin1String(c.paper)) << "the choice itself is kept";
    }
}

// However a job the print system took ends, the print screen says so; each
// sheet it took is counted once, and one it would not take is not.
TEST_F(PrintScreen, TheEndOfEachJobShowsAndOnlyTakenSheetsCount)
{
    shootSet(1, 1);
    writeSetting(QStringLiteral("paperleft"), QStringLiteral("5"));
    frmPrint2 &s = open();
    const struct {
        const char *name;
        Printer::JobState end;
        QString shown;
    } cases[] = {
        {"printed", Printer::JobState::Finished, QStringLiteral("打印完成，请取相片")},
        {"failed", Printer::JobState::Failed, QStringLiteral("打印失败：") + paper.failure},
        {"lost", Printer::JobState::Unknown, QStringLiteral("打印状态不明，请联系工作人员查看打印机")},
    };
    int taken = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        paper.jobEnd = c.end;
        s.cmdPrint->Click();
        waitForPrint(s);
        ++taken;
        EXPECT_TRUE(jobShows(s, c.shown));
        EXPECT_EQ(printCount(), taken);
        EXPECT_EQ(paperLeft(), 5 - taken);
    }
    paper.refusal = QStringLiteral("打印机正忙，请稍后再打印");
    s.cmdPrint->Click();
    waitForPrint(s);
    EXPECT_EQ(s.lblJob->text(), QStringLiteral("打印失败：打印机正忙，请稍后再打印"));
    EXPECT_EQ(printCount(), taken);
    EXPECT_EQ(paperLeft(), 5 - taken);
}

// In kiosk mode the main screen warns once the paper runs low, and with
// none left the print screen refuses and sends nothing.
TEST_F(PrintScreen, KioskWarnsOnTheMainScreenAndRefusesWithoutPaper)
{
    setKioskOption(true);
    writeSetting(QStringLiteral("paperleft"), QStringLiteral("10"));
    main->activate();
    EXPECT_TRUE(main->lblPaper->isHidden()) << "ten sheets are not below ten";

    shootSet(1, 1);
    frmPrint2 &s = open();
    s.cmdPrint->Click();
    waitForPrint(s);
    ASSERT_EQ(paper.sheets.size(), 1);
    s.cmdCancel->Click();
    main->activate();
    EXPECT_FALSE(main->lblPaper->isHidden());
    EXPECT_EQ(main->lblPaper->text(), QStringLiteral("打印纸只剩 9 张，请通知工作人员添加"));

    writeSetting(QStringLiteral("paperleft"), QStringLiteral("0"));
    main->activate();
    EXPECT_EQ(main->lblPaper->text(), QStringLiteral("打印纸已用完，暂时不能打印，请通知工作人员添加"));
    shootSet(1, 1, QStringLiteral("20240101130000"));
    frmPrint2 &again = open();
    ui->messages.clear();
    again.cmdPrint->Click();
    EXPECT_FALSE(again.printing());
    EXPECT_EQ(ui->messages, QStringList{QStringLiteral("打印纸已用完，暂时不能打印。\r\n请通知工作人员添加打印纸。")});
    EXPECT_EQ(paper.sheets.size(), 1);
    EXPECT_EQ(printCount(), 1);

    // Refilled, the warning goes.
    writeSetting(QStringLiteral("paperleft"), QStringLiteral("300"));
    main->activate();
    EXPECT_TRUE(main->lblPaper->isHidden());
}

// Through a real scheduler: the print screen follows each job to what the
// scheduler says of it, only the sheets it took are counted, and an empty
// printer in kiosk mode puts no job in the queue.
TEST_F(PrintScreen, TheSchedulersWordOnEachJobReachesTheScreenAndTheCounts)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.ok()) << cups.error().toStdString();
    setPrinter(makeSystemPrinter());
    setKioskOption(true);
    writeSetting(QStringLiteral("paperleft"), QStringLiteral("3"));
    shootSet(1, 1);
    frmPrint2 &s = open();

    s.cmdPrint->Click();
    waitForPrint(s);
    EXPECT_TRUE(jobShows(s, QStringLiteral("打印完成，请取相片")));
    EXPECT_EQ(printCount(), 1);
    EXPECT_EQ(paperLeft(), 2);

    ASSERT_TRUE(cups.client(QStringLiteral("cupsreject"), {PrivateCups::queue()}));
    s.cmdPrint->Click();
    waitForPrint(s);
    EXPECT_EQ(s.lblJob->text(), QStringLiteral("打印失败：打印机不接受打印任务，请检查打印机"))
        << ui->messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(printCount(), 1);
    EXPECT_EQ(paperLeft(), 2);

    // A printer that does not answer its queue: the scheduler aborts the job.
    ASSERT_TRUE(cups.client(QStringLiteral("cupsaccept"), {PrivateCups::queue()}));
    ASSERT_TRUE(cups.client(QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), PrivateCups::queue(), QStringLiteral("-v"),
                             QStringLiteral("ipp://127.0.0.1:1/ipp/print?contimeout=1"), QStringLiteral("-o"),
                             QStringLiteral("printer-error-policy=abort-job")}));
    const qsizetype logged = test::logText().size();
    s.cmdPrint->Click();
    waitForPrint(s);
    EXPECT_TRUE(jobShows(s, QStringLiteral("打印失败：打印机出错，相片没有打印出来，请联系工作人员")));
    EXPECT_TRUE(test::logText().mid(logged).contains("was aborted")) << test::logText().mid(logged).toStdString();
    EXPECT_EQ(printCount(), 2) << "the scheduler took it";

    writeSetting(QStringLiteral("paperleft"), QStringLiteral("0"));
    const qsizetype spooled = cups.spooledDocuments().size();
    ui->messages.clear();
    s.cmdPrint->Click();
    EXPECT_EQ(ui->messages, QStringList{QStringLiteral("打印纸已用完，暂时不能打印。\r\n请通知工作人员添加打印纸。")});
    EXPECT_EQ(cups.spooledDocuments().size(), spooled);
    EXPECT_EQ(printCount(), 2);
}

// A job the scheduler holds (its queue stopped) is followed no longer than
// the limit, and then its state is unknown; nobody needs to listen.
TEST_F(PrintScreen, AJobHeldPastTheFollowLimitIsUnknownAndNeedsNoScreen)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.ok()) << cups.error().toStdString();
    setPrinter(makeSystemPrinter());
    ASSERT_TRUE(cups.client(QStringLiteral("cupsdisable"), {PrivateCups::queue()}));
    QImage sheet(60, 45, QImage::Format_RGB32);
    sheet.fill(Qt::red);

    auto *job = new PrintJob(sheet, QStringLiteral("held"), std::chrono::milliseconds(0));
    QPointer<PrintJob> alive(job);
    bool taken = false;
    std::optional<PrintJob::Outcome> outcome;
    QObject::connect(job, &PrintJob::taken, [&] { taken = true; });
    QObject::connect(job, &PrintJob::ended, [&](PrintJob::Outcome o, const QString &) { outcome = o; });
    job->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 60000));
    EXPECT_TRUE(taken);
    EXPECT_EQ(*outcome, PrintJob::Outcome::Unknown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); })) << "the job did not end itself";

    // A print screen closed while its job is followed: the job ends alone.
    ASSERT_TRUE(cups.client(QStringLiteral("cupsenable"), {PrivateCups::queue()}));
    shootSet(1, 1);
    frmPrint2 &s = open();
    const qsizetype logged = test::logText().size();
    s.cmdPrint->Click();
    waitForPrint(s);
    screen.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::logText().mid(logged).contains("printed"); }, 60000));
}

TEST_F(PrintScreen, PsInfoThatCannotBeWrittenIsAWarning)
{
    shootSet(1, 1);
    appState().PhotoSetPath = photoSetPath(QStringLiteral("gone"));
    open();
    ASSERT_EQ(ui->messages.size(), 1);
    EXPECT_EQ(ui->titles[0], QStringLiteral("错误"));
}

TEST_F(PrintScreen, BrowsingOpensTheNewestAndAFolderThatIsNoSetDisablesTheActions)
{
    storedSet(QStringLiteral("20240101000000"), 1, 1);
    storedSet(QStringLiteral("20240102000000"), 4, 4);
    sets.makeSet(QStringLiteral("20240103000000")); // no psinfo.dat
    storedSet(QStringLiteral("20240104000000"), 2, 2);
    appState().BrowseOnly = true;
    frmPrint2 &s = open();
    EXPECT_TRUE(s.cobHisPath->isVisible());
    EXPECT_EQ(s.cobHisPath->count(), 4);
    EXPECT_EQ(s.cobHisPath->currentText(), QStringLiteral("20240104000000"));
    EXPECT_EQ(appState().SlotCount, 2);
    EXPECT_EQ(appState().CurTemplateId, 2);
    EXPECT_TRUE(s.cmdPrint->isEnabled());

    s.cobHisPath->setCurrentIndex(2);
    emit s.cobHisPath->activated(2);
    EXPECT_TRUE(s.SetMissing);
    EXPECT_EQ(appState().SlotCount, 0);
    EXPECT_FALSE(s.imgXK[0]->isVisible());
    for (LQCommand *b : {s.cmdSave, s.cmdPrint, s.cmdEdit})
        EXPECT_FALSE(b->isEnabled());

    // Selection of slot 3 of a four-slot set; a set with one slot brings it back to 0.
    s.cobHisPath->setCurrentIndex(1);
    emit s.cobHisPath->activated(1);
    ASSERT_TRUE(s.imgXK[3]->isVisible());
    QTest::mouseClick(s.imgXK[3], Qt::LeftButton);
    EXPECT_EQ(s.selectedSlot(), 3);
    s.cobHisPath->setCurrentIndex(0);
    emit s.cobHisPath->activated(0);
    EXPECT_EQ(s.selectedSlot(), 0);
    EXPECT_FALSE(s.imgXK[3]->isVisible());
    EXPECT_TRUE(s.cmdPrint->isEnabled());

    // Browsing never retakes.
    QTest::mouseClick(s.imgXK[0], Qt::RightButton);
    s.cmdReshot->Click();
    EXPECT_FALSE(appState().ReshootPending);
    EXPECT_TRUE(s.isVisible());
}

// Sets given up after one shot of two, and before any: the history opens
// them with their shots and empty slots. The half-done one saves and prints
// with the empty slot white; the one without shots has nothing to print.
// Neither editing, a wallpaper nor a retake works on a slot whose frame is
// gone; a retake of a history set's shot does nothing.
TEST_F(PrintScreen, GivenUpSetsOpenWithTheirEmptySlots)
{
    const QString half = sets.makeSet(QStringLiteral("20240101000000"));
    sets.writeShot(half, 0, shotColor(0));
    ASSERT_TRUE(WritePsInfo(half, 2, {QStringLiteral("gone0.jpg"), QStringLiteral("gone1.jpg")}));
    const QString none = sets.makeSet(QStringLiteral("20240102000000"));
    ASSERT_TRUE(WritePsInfo(none, 2, {QStringLiteral("gone0.jpg"), QStringLiteral("gone1.jpg")}));
    appState().BrowseOnly = true;
    frmPrint2 &s = open();

    EXPECT_FALSE(s.SetMissing) << "the newest set, without shots, opens";
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(s.imgXK[i]->isVisible());
        EXPECT_EQ(s.imgXK[i]->text(), QStringLiteral("未拍摄"));
    }
    for (LQCommand *b : {s.cmdSave, s.cmdPrint, s.cmdEdit})
        EXPECT_FALSE(b->isEnabled());

    s.cobHisPath->setCurrentIndex(0);
    emit s.cobHisPath->activated(0);
    ASSERT_FALSE(s.SetMissing);
    EXPECT_EQ(s.imgXK[0]->pixmap().toImage().pixelColor(5, 5), shotColor(0));
    ASSERT_TRUE(s.imgXK[1]->isVisible());
    EXPECT_TRUE(s.imgXK[1]->pixmap().isNull());
    EXPECT_TRUE(s.shpSel->isVisible());
    for (LQCommand *b : {s.cmdSave, s.cmdPrint, s.cmdEdit})
        EXPECT_TRUE(b->isEnabled());

    QTemporaryDir out;
    ui->savePath = out.filePath(QStringLiteral("sheet.bmp"));
    s.cmdSave->Click();
    const QImage sheet(ui->savePath);
    TemplateSlots layout;
    ASSERT_TRUE(readTemplateSlots(2, layout));
    EXPECT_EQ(sheet.pixelColor(canvasSlot(layout.rows[0], 1280).center()), shotColor(0));
    EXPECT_EQ(sheet.pixelColor(canvasSlot(layout.rows[1], 1280).center()), QColor(Qt::white));
    s.PrintPic();
    waitForPrint(s);
    EXPECT_EQ(paper.sheets.size(), 1);

    QTest::mouseClick(s.imgXK[1], Qt::LeftButton);
    ASSERT_EQ(s.selectedSlot(), 1);
    ui->messages.clear();
    s.cmdEdit->Click(); // no editor opens on an empty slot
    EXPECT_EQ(ui->messages.value(0), QStringLiteral("这个位置还没有相片，请先按“重拍照片”拍一张。"));
    s.cmdWP->Click();
    EXPECT_TRUE(ui->messages.value(1).startsWith(QStringLiteral("墙纸设置失败！")));
    EXPECT_TRUE(wallpapers.isEmpty());
    s.cmdReshot->Click();
    EXPECT_EQ(ui->messages.value(2), QStringLiteral("这个位置的像框已经不在了，不能补拍。"));
    QTest::mouseClick(s.imgXK[0], Qt::RightButton);
    EXPECT_EQ(ui->messages.size(), 3);
    EXPECT_FALSE(appState().ReshootPending);
    EXPECT_TRUE(appState().BrowseOnly);
    EXPECT_TRUE(s.isVisible());
}

// The empty slot of a set from the history is retaken under the frame chosen
// for it: the main screen gets the set's frames and masks, the slot and the
// slot count, and the shot comes back to the print screen of that set.
TEST_F(PrintScreen, RetakeFillsTheEmptySlotOfAHistorySet)
{
    const QString set = sets.makeSet(QStringLiteral("20240101000000"));
    sets.writeShot(set, 0, shotColor(0));
    QStringList frames;
    for (const char *name : {"f0.bmp", "f1.bmp"}) {
        const QString frame = sets.folder.file(QStringLiteral("bkg/a/") + QLatin1String(name));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(frame).path()));
        for (const QString &file : {frame, maskPath(frame)}) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("BM");
        }
        frames.append(frame);
    }
    ASSERT_TRUE(WritePsInfo(set, 2, frames));
    QFile recorded(set + QStringLiteral("psinfo.dat"));
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QByteArray psinfo = recorded.readAll();
    recorded.close();
    appState().BrowseOnly = true;
    frmPrint2 &s = open();
    screen.release(); // the screen deletes itself when it closes
    s.setAttribute(Qt::WA_DeleteOnClose);

    QTest::mouseClick(s.imgXK[1], Qt::RightButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const AppState &state = appState();
    EXPECT_EQ(ui->messages.value(0), QStringLiteral("重新拍摄这张照片！"));
    EXPECT_TRUE(state.ReshootPending);
    EXPECT_FALSE(state.BrowseOnly);
    EXPECT_EQ(state.CurTemplateId, 2);
    EXPECT_EQ(state.SlotMaskFiles, QStringList({maskPath(frames[0]), maskPath(frames[1])}));
    EXPECT_TRUE(main->isVisible());
    main->activate(); // as it does on becoming the active window
    EXPECT_EQ(main->lblValue->text(), QStringLiteral("2"));
    EXPECT_EQ(main->lblMax->text(), QStringLiteral("2"));
    EXPECT_TRUE(main->cmdShot->isEnabled());
    EXPECT_FALSE(main->cmdPrint->isEnabled()) << "no way into the history in the middle of a retake";

    sets.writeShot(set, 1, shotColor(1)); // as the shot saves it
    frmPrint2 &back = open();
    EXPECT_FALSE(back.cobHisPath->isVisible()) << "back as the set just shot";
    EXPECT_EQ(back.imgXK[1]->pixmap().toImage().pixelColor(5, 5), shotColor(1));
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(recorded.readAll(), psinfo);
}

TEST_F(PrintScreen, DeletingOpensTheNeighbourAndTheLastLeavesAnEmptyPage)
{
    storedSet(QStringLiteral("20240101000000"), 1, 1);
    storedSet(QStringLiteral("20240102000000"), 2, 2);
    storedSet(QStringLiteral("20240103000000"), 1, 1);
    appState().BrowseOnly = true;
    frmPrint2 &s = open();

    s.cobHisPath->setCurrentIndex(0);
    emit s.cobHisPath->activated(0);
    ui->answer = Prompts::AnswerNo; // 否: nothing goes
    s.cmdDel->Click();
    ASSERT_EQ(ui->buttons.size(), 1);
    EXPECT_EQ(ui->buttons[0], Prompts::Buttons::YesNo);
    EXPECT_TRUE(ui->messages[0].startsWith(QStringLiteral("要删除这组相片（20240101000000）吗？")));
    EXPECT_TRUE(QFile::exists(shotFile(photoSetPath(QStringLiteral("20240101000000")), 0)));
    EXPECT_EQ(s.cobHisPath->count(), 3);

    ui->answer = Prompts::AnswerYes;
    s.cmdDel->Click();
    EXPECT_FALSE(QDir(photoSetPath(QStringLiteral("20240101000000"))).exists());
    EXPECT_EQ(s.cobHisPath->currentText(), QStringLiteral("20240102000000")) << "the next newer set";
    EXPECT_EQ(appState().SlotCount, 2);
    EXPECT_EQ(s.focusWidget(), s.cobHisPath);

    s.cobHisPath->setCurrentIndex(1);
    emit s.cobHisPath->activated(1);
    s.cmdDel->Click();
    EXPECT_EQ(s.cobHisPath->currentText(), QStringLiteral("20240102000000")) << "the newest went: now the last";
    s.cmdDel->Click();
    EXPECT_EQ(s.cobHisPath->count(), 0);
    EXPECT_TRUE(s.SetMissing);
    EXPECT_FALSE(s.cmdPrint->isEnabled());
    EXPECT_TRUE(QDir(photoFolder()).exists());

    s.cmdDel->Click(); // an empty list deletes nothing
    EXPECT_TRUE(QDir(photoFolder()).exists());
}

// A set that cannot be deleted whole stays whole, in the list and on disk,
// and the customer hears why in Chinese.
TEST_F(PrintScreen, ASetThatCannotBeDeletedWholeStaysAndSaysSo)
{
    storedSet(QStringLiteral("20240101000000"), 2, 2);
    const QString set = photoSetPath(QStringLiteral("20240101000000"));
    ASSERT_TRUE(QDir(set).mkdir(QStringLiteral("sub")));
    const QStringList before = folderEntries(set);
    appState().BrowseOnly = true;
    frmPrint2 &s = open();

    ui->answer = Prompts::AnswerYes;
    s.cmdDel->Click();
    EXPECT_EQ(folderEntries(set), before);
    EXPECT_EQ(s.cobHisPath->currentText(), QStringLiteral("20240101000000"));
    ASSERT_EQ(ui->messages.size(), 2); // the question, then why
    EXPECT_TRUE(ui->messages[1].startsWith(QStringLiteral("这组相片无法删除"))) << ui->messages[1].toStdString();
}

TEST_F(PrintScreen, PreviewModesAndScrolling)
{
    shootSet(1, 1);
    paper.area = QSizeF(11000, 16000); // a page taller than wide
    frmPrint2 &s = open();
    EXPECT_EQ(s.VS1->maximum(), 440);
    EXPECT_EQ(s.VS1->pageStep(), 44);
    s.VS1->setValue(10);
    EXPECT_EQ(s.picMB->y(), -10);
    s.VS1->setValue(0);
    EXPECT_EQ(s.picMB->y(), 0) << "back at 0, also where the layout put it at 45 twips";

    s.cmdViewType->Click();
    EXPECT_EQ(s.cmdViewType->caption(), QStringLiteral("预览模式Ｂ"));
    EXPECT_EQ(readSetting(QStringLiteral("viewtype")), QStringLiteral("预览模式Ｂ"));
    EXPECT_EQ(s.picMB->height(), 468);
    EXPECT_EQ(s.VS1->maximum(), 4);
    s.cmdViewType->Click();
    EXPECT_EQ(s.cmdViewType->caption(), QStringLiteral("预览模式Ａ"));
}

TEST_F(PrintScreen, RetakeOfSlotTwoHandsTheMainScreenItsNumber)
{
    shootSet(4, 4);
    frmPrint2 &s = open();
    QPointer<frmPrint2> alive(&s);
    screen.release(); // the screen deletes itself when it closes
    s.setAttribute(Qt::WA_DeleteOnClose);
    QTest::mouseClick(s.imgXK[1], Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->messages.value(0), QStringLiteral("重新拍摄这张照片！"));
    EXPECT_TRUE(appState().ReshootPending);
    EXPECT_EQ(main->lblValue->text(), QStringLiteral("2"));
    EXPECT_TRUE(main->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(PrintScreen, LeavingPutsTheMainScreenBackToIdle)
{
    shootSet(1, 1);
    frmPrint2 &s = open();
    main->cmdShot->setEnabled(true);
    s.cmdCancel->Click();
    EXPECT_EQ(appState().CurTemplateId, 0);
    EXPECT_FALSE(appState().ReshootPending);
    EXPECT_TRUE(seams.sounds.last().endsWith(QStringLiteral("sound/cancel.wav")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->cmdBegin->isEnabled());
    EXPECT_TRUE(main->cmdPrint->isEnabled());
    EXPECT_FALSE(main->cmdShot->isEnabled());
    EXPECT_FALSE(s.isVisible());
}

TEST_F(PrintScreen, WallpaperOfThePhotoOrTheSheetAndItsFailures)
{
    shootSet(2, 2);
    frmPrint2 &s = open();
    s.cmdWP->Click(); // OK: the selected photo alone
    ASSERT_EQ(wallpapers.size(), 1);
    EXPECT_EQ(wallpapers[0], wallpaperFile());
    QImage written(wallpaperFile());
    EXPECT_EQ(written.size(), QSize(1024, 768));
    EXPECT_EQ(written.pixelColor(1000, 700), shotColor(0));
    EXPECT_EQ(ui->messages.last(), QStringLiteral("墙纸设置完成！"));

    ui->answer = Prompts::AnswerCancel; // Cancel: the whole sheet
    s.cmdWP->Click();
    written = QImage(wallpaperFile());
    EXPECT_EQ(written.pixelColor(1020, 760), QColor(Qt::white));

    // The print after a wallpaper composes again, for the page.
    s.PrintPic();
    waitForPrint(s);
    ASSERT_EQ(paper.sheets.size(), 1);
    EXPECT_EQ(paper.sheets[0].size(), sheetPixels(QSizeF(s.SheetWidth, s.SheetHeight)));

    // A failure says why.
    wallpaperWorks = false;
    s.cmdWP->Click();
    EXPECT_EQ(ui->messages.last(), QStringLiteral("墙纸设置失败！\r\n桌面没有接受这张墙纸。"));
    EXPECT_EQ(ui->titles.last(), QStringLiteral("错误"));
    wallpaperWorks = true;
    ASSERT_TRUE(QFile::remove(shotFile(appState().PhotoSetPath, 0)));
    ui->answer = Prompts::AnswerOk;
    s.cmdWP->Click();
    EXPECT_EQ(ui->messages.last(), QStringLiteral("墙纸设置失败！\r\n相片合成失败，请检查相片文件是否还在。"));
}

// A kiosk's guest does not set the booth's own desktop, which would also
// start one of the desktop's programs.
TEST_F(PrintScreen, AKioskOffersNoWallpaper)
{
    shootSet(2, 2);
    for (const bool kiosk : {false, true}) {
        SCOPED_TRACE(kiosk);
        setKioskOption(kiosk);
        frmPrint2 &s = open();
        EXPECT_EQ(s.cmdWP->isVisible(), !kiosk);
    }
}

TEST_F(PrintScreen, SaveWritesTheSheetOnlyWhenAPathIsChosen)
{
    const QString set = shootSet(2, 2);
    frmPrint2 &s = open();
    s.cmdSave->Click(); // cancelled
    EXPECT_EQ(appState().LastPictureDir, QDir::homePath() + QLatin1Char('/'));

    QTemporaryDir out;
    ui->savePath = out.filePath(QStringLiteral("sheet.bmp"));
    s.cmdSave->Click();
    EXPECT_EQ(QImage(ui->savePath).size(), QSize(1280, 960));
    EXPECT_EQ(appState().LastPictureDir, out.path() + QLatin1Char('/'));

    // Saving again without a change composes nothing new.
    ASSERT_TRUE(QFile::remove(shotFile(set, 0)));
    ui->savePath = out.filePath(QStringLiteral("again.bmp"));
    s.cmdSave->Click();
    EXPECT_TRUE(QFile::exists(ui->savePath));

    ui->savePath = out.filePath(QStringLiteral("missing/folder.bmp"));
    s.cmdSave->Click();
    EXPECT_EQ(ui->messages.last(), QStringLiteral("相片保存失败！"));

    // A name without an ending is saved as a bitmap file and the customer
    // is told the name; that name taken is asked about first (否 keeps it).
    const QString bare = out.filePath(QStringLiteral("for grandma"));
    const QString named = bare + QStringLiteral(".bmp");
    ui->savePath = bare;
    s.cmdSave->Click();
    EXPECT_EQ(QImage(named).size(), QSize(1280, 960));
    EXPECT_FALSE(QFile::exists(bare));
    EXPECT_EQ(ui->messages.last(), QStringLiteral("相片已保存为：\r\n") + QDir::toNativeSeparators(named));
    QFile::resize(named, 10);
    ui->answer = Prompts::AnswerNo;
    s.cmdSave->Click();
    EXPECT_EQ(ui->buttons.last(), Prompts::Buttons::YesNo);
    EXPECT_EQ(QFileInfo(named).size(), 10);
    ui->answer = Prompts::AnswerYes;
    s.cmdSave->Click();
    EXPECT_EQ(QImage(named).size(), QSize(1280, 960));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The save dialog reaches every folder, but the studio's own files are not
// saved over: the template database, a link to it, a path round it, a shot
// of a set. Each is refused with a message and stays as it was.
TEST_F(PrintScreen, SaveRefusesTheStudiosOwnFiles)
{
    const QString set = shootSet(2, 2);
    frmPrint2 &s = open();
    const QString database = sets.folder.file(QStringLiteral("dttMB.dat"));
    QTemporaryDir out;
    const QString link = out.filePath(QStringLiteral("looks-harmless.bmp"));
    ASSERT_TRUE(QFile::link(database, link));
    const QString folderLink = out.filePath(QStringLiteral("studio"));
    ASSERT_TRUE(QFile::link(sets.folder.path(), folderLink));
    const QString refused = QStringLiteral("这是本程序自己的文件，不能用来保存。\r\n请换一个文件夹或文件名。");
    const QString cases[] = {database, link, folderLink + QStringLiteral("/dttMB.dat"),
                             sets.folder.file(QStringLiteral("photo/../dttMB.dat")), shotFile(set, 0),
                             set + QStringLiteral("new.bmp")};
    const QByteArray databaseBytes = fileBytes(database);
    const QByteArray shotBytes = fileBytes(shotFile(set, 0));
    for (const QString &path : cases) {
        SCOPED_TRACE(path.toStdString());
        ui->savePath = path;
        s.cmdSave->Click();
        EXPECT_EQ(ui->messages.last(), refused);
        EXPECT_EQ(fileBytes(database), databaseBytes);
        EXPECT_EQ(fileBytes(shotFile(set, 0)), shotBytes);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
    EXPECT_FALSE(QFileInfo::exists(set + QStringLiteral("new.bmp")));
}

// A kiosk's guest gets no file dialog: the sheet goes into the export folder
// (made when missing) under the set's name, a fresh one on each save; a typed
// name is a name only, and an existing file is replaced only after 是.
TEST_F(PrintScreen, KioskSavesIntoTheExportFolderOnly)
{
    setKioskOption(true);
    shootSet(2, 2);
    frmPrint2 &s = open();
    const QString exportDir = sets.folder.file(QStringLiteral("export"));
    ASSERT_FALSE(QFileInfo::exists(exportDir));
    const QString first = exportDir + QLatin1Char('/') + kSet + QStringLiteral(".bmp");
    s.cmdSave->Click();
    ASSERT_EQ(ui->inputs, QStringList{kSet}) << "no name was proposed";
    EXPECT_EQ(QImage(first).size(), QSize(1280, 960));
    EXPECT_EQ(ui->messages.last(), QStringLiteral("相片已保存为：\r\n") + QDir::toNativeSeparators(first));
    s.cmdSave->Click();
    EXPECT_EQ(ui->inputs.last(), kSet + QStringLiteral("-2"));
    EXPECT_EQ(QImage(exportDir + QLatin1Char('/') + kSet + QStringLiteral("-2.bmp")).size(), QSize(1280, 960));
    EXPECT_TRUE(ui->dialogs.isEmpty()) << ui->dialogs.join(QLatin1Char('|')).toStdString();

    // The name of an existing file: 否 keeps it, 是 replaces it.
    ASSERT_TRUE(QFile::resize(first, 10));
    ui->typed = kSet;
    ui->answer = Prompts::AnswerNo;
    s.cmdSave->Click();
    EXPECT_EQ(ui->buttons.last(), Prompts::Buttons::YesNo);
    EXPECT_EQ(QFileInfo(first).size(), 10);
    ui->answer = Prompts::AnswerYes;
    s.cmdSave->Click();
    EXPECT_EQ(QImage(first).size(), QSize(1280, 960));
    ui->answer = Prompts::AnswerOk;

    ui->typed = QStringLiteral("给奶奶");
    s.cmdSave->Click();
    EXPECT_TRUE(QFile::exists(exportDir + QStringLiteral("/给奶奶.bmp")));

    // Anything with a folder in it, or hidden, or too long, is refused.
    const QStringList saved = folderEntries(exportDir);
    const QString notAName =
        QStringLiteral("文件名只能是一个名字：不能含有 / \\ : * ? \" < > | 这些符号，\r\n不能以点开头，最多 64 个字。");
    for (const QString &typed : {QStringLiteral("../escape"), sets.folder.file(QStringLiteral("escape")),
                                 QStringLiteral("sub/escape"), QStringLiteral(".."), QStringLiteral(".escape"),
                                 QStringLiteral("..\\escape"), QString(65, QLatin1Char('x')),
                                 QStringLiteral("two\nlines"), QStringLiteral("C:escape")}) {
        SCOPED_TRACE(typed.toStdString());
        ui->typed = typed;
        s.cmdSave->Click();
        EXPECT_EQ(ui->messages.last(), notAName);
    }
    EXPECT_EQ(folderEntries(exportDir), saved);
    EXPECT_FALSE(QFileInfo::exists(sets.folder.file(QStringLiteral("escape.bmp"))));
    EXPECT_FALSE(QFileInfo::exists(sets.folder.file(QStringLiteral("escape"))));
    EXPECT_TRUE(ui->dialogs.isEmpty());
}

// The operator names the export folder, a removable drive's for instance; one
// that cannot be made or lies among the studio's own files saves nothing and
// says so.
TEST_F(PrintScreen, KioskExportFolderComesFromTheSettings)
{
    setKioskOption(true);
    shootSet(2, 2);
    frmPrint2 &s = open();
    QTemporaryDir drive;
    writeSetting(QStringLiteral("exportdir"), drive.filePath(QStringLiteral("相片")));
    s.cmdSave->Click();
    ASSERT_EQ(ui->inputs.size(), 1) << "no name was asked for";
    EXPECT_EQ(QImage(drive.filePath(QStringLiteral("相片/") + kSet + QStringLiteral(".bmp"))).size(), QSize(1280, 960));
    // Guests' sheets are not for the machine's other users.
    EXPECT_EQ(int(QFile::permissions(drive.filePath(QStringLiteral("相片"))) & 0x0077), 0);
    EXPECT_EQ(int(QFile::permissions(drive.filePath(QStringLiteral("相片/") + kSet + QStringLiteral(".bmp"))) & 0x0077), 0);

    QFile plain(drive.filePath(QStringLiteral("file")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString blocked = drive.filePath(QStringLiteral("file/export"));
    const QString photos = sets.folder.file(QStringLiteral("photo"));
    for (const QString &folder : {blocked, photos}) {
        SCOPED_TRACE(folder.toStdString());
        writeSetting(QStringLiteral("exportdir"), folder);
        s.cmdSave->Click();
        EXPECT_EQ(ui->messages.last(), QStringLiteral("相片保存失败：保存相片的文件夹不能使用。\r\n请通知工作人员检查 ") +
                                           QDir::toNativeSeparators(folder));
        EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + kSet + QStringLiteral(".bmp")));
    }
    EXPECT_EQ(listPhotoSets(), QStringList{kSet});
    EXPECT_TRUE(ui->dialogs.isEmpty());
}

TEST_F(PrintScreen, EditOpensTheEditorOnTheSelectedShotAndShowsWhatItWrote)
{
    const QString set = shootSet(2, 2);
    frmPrint2 &s = open();
    QTest::mouseClick(s.imgXK[1], Qt::LeftButton);
    bool editorShown = false;
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<frmPicEdit *>(QApplication::activeModalWidget());
        editorShown = editor != nullptr;
        sets.writeShot(set, 1, Qt::yellow); // as the editor writes the shot back
        if (editor)
            editor->reject();
    });
    s.cmdEdit->Click();
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(s.imgXK[1]->pixmap().toImage().pixelColor(5, 5), QColor(Qt::yellow));
    EXPECT_EQ(s.imgXK[0]->pixmap().toImage().pixelColor(5, 5), shotColor(0));
}

TEST_F(PrintScreen, KeypadWalksTheButtonsAndTheListsSideways)
{
    storedSet(QStringLiteral("20240101000000"), 1, 1);
    appState().BrowseOnly = true;
    writeSetting(QStringLiteral("autosize"), QStringLiteral("0")); // the paper lists take part
    frmPrint2 &s = open();
    s.activateWindow();
    ASSERT_EQ(QApplication::focusWidget(), s.cmdPrint);
    press(s.cmdPrint, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), s.cmdCancel);
    press(s.cmdCancel, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), s.cmdViewType);
    // The bottom row of lists and options follows the buttons.
    press(s.cmdViewType, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), s.cobHisPath);
    press(s.cobHisPath, Qt::Key_Up); // the only set: the history list lets Up go
    EXPECT_EQ(QApplication::focusWidget(), s.cmdViewType);
    s.cmdEdit->setFocus();
    press(s.cmdEdit, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), s.cmdDel) << "browsing shows the delete button";
    press(s.cmdDel, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), s.cmdEdit);

    s.cobHisPath->setFocus();
    press(s.cobHisPath, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), s.Combo1);
    press(s.Combo1, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), s.cobHisPath);
}

// The history list from the keypad: Up and Down only highlight sets in its
// open list; Enter (or keypad /) opens the highlighted set, Esc (or keypad *)
// closes the list with the open set unchanged, and past the list's end the
// arrow goes on along the path.
TEST_F(PrintScreen, HistoryListHighlightsOnArrowsAndOpensOnEnter)
{
    for (const char *name : {"20240101000000", "20240102000000", "20240103000000"})
        storedSet(QString::fromLatin1(name), 1, 1);
    appState().BrowseOnly = true;
    frmPrint2 &s = open();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    const QString newest = appState().PhotoSetPath;
    s.cobHisPath->setFocus();
    QAbstractItemView *list = s.cobHisPath->view();
    auto highlighted = [list] { return list->currentIndex().data().toString(); };

    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *opened; // the set open afterwards; empty: the newest still
    } closes[] = {{"Enter", Qt::Key_Enter, Qt::KeypadModifier, "20240101000000"},
                  {"keypad /", Qt::Key_Slash, Qt::KeypadModifier, "20240101000000"},
                  {"Esc", Qt::Key_Escape, Qt::NoModifier, ""},
                  {"keypad *", Qt::Key_Asterisk, Qt::KeypadModifier, ""}};
    for (const auto &c : closes) {
        SCOPED_TRACE(c.name);
        s.cobHisPath->setCurrentIndex(2);
        emit s.cobHisPath->activated(2);
        press(s.cobHisPath, Qt::Key_Up);
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(highlighted(), QStringLiteral("20240102000000"));
        QTest::keyClick(list, Qt::Key_Up, Qt::KeypadModifier);
        EXPECT_EQ(highlighted(), QStringLiteral("20240101000000"));
        EXPECT_EQ(appState().PhotoSetPath, newest) << "a set opened while moving";
        QTest::keyClick(list, c.key, c.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
        EXPECT_EQ(appState().PhotoSetPath, *c.opened ? photoSetPath(QString::fromLatin1(c.opened)) : newest);
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), s.cobHisPath);
    }

    // At the first set, Up leaves the list closed and moves up the path.
    s.cobHisPath->setCurrentIndex(1);
    emit s.cobHisPath->activated(1);
    press(s.cobHisPath, Qt::Key_Up);
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
    EXPECT_EQ(QApplication::focusWidget(), s.cmdViewType);
    EXPECT_EQ(appState().PhotoSetPath, photoSetPath(QStringLiteral("20240102000000")));
}

} // namespace

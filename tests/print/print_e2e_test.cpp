#include "e2e.h"
#include "privatecups.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace xq::test;

namespace {

// The studio under X, printing through a scheduler of the test's own.
class PrintWalkOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(cups.ok()) << cups.error().toStdString();
        // A6 at 100 % and 0 mm, chosen by hand; no self-timer.
        QSettings store(studio.config() + QStringLiteral("/xqpai/xqpai.ini"), QSettings::IniFormat);
        store.setValue(QStringLiteral("config/pssize"), QStringLiteral("2"));
        store.setValue(QStringLiteral("config/sfhm"), QStringLiteral("50"));
        store.setValue(QStringLiteral("config/sfbfb"), QStringLiteral("2"));
        store.setValue(QStringLiteral("config/autosize"), QStringLiteral("0"));
        store.setValue(QStringLiteral("config/delay"), QStringLiteral("0"));
        store.sync();
        studio_ = studio.start();
        ASSERT_TRUE(studio_->waitForStarted());
        ASSERT_TRUE(studio.waitForMainScreen()) << "main screen never appeared";
        origin = studio.mainScreenOrigin();
    }

    QImage preview() const { return studio.grabScreen().copy(QRect(origin + QPoint(28, 26), QSize(640, 480))); }
    // Presses a key and waits until the preview area shows something else.
    bool keyChangingPreview(const QString &key)
    {
        const QImage before = preview();
        studio.key(key);
        const bool changed = QTest::qWaitFor([&] { return preview() != before; }, 10000);
        QTest::qWait(400); // let the new screen settle
        return changed;
    }
    void saveScreen(const QString &name) const
    {
        studio.grabScreen().save(studio.home() + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    PrivateCups cups; // first: the studio inherits CUPS_SERVER
    RunningStudio studio;
    QProcess *studio_ = nullptr;
    QPoint origin;
};

TEST_F(PrintWalkOnX, KeypadShootsATwoSlotSetAndPrintsItThroughCups)
{
    // Main screen: the focus is on "开始制作".
    ASSERT_TRUE(keyChangingPreview(QStringLiteral("Return"))) << "template selection never appeared";
    saveScreen(QStringLiteral("1-templates"));
    // The second shipped template has two slots: "下一个" is above "确  定".
    studio.key(QStringLiteral("Up"));
    ASSERT_TRUE(keyChangingPreview(QStringLiteral("Return")));
    studio.key(QStringLiteral("Down"));
    ASSERT_TRUE(keyChangingPreview(QStringLiteral("Return"))) << "frame selection never appeared";
    QTest::qWait(2000); // the column of frame previews fills in
    saveScreen(QStringLiteral("2-frames"));

    // A frame for each slot from the column of previews (the first, then
    // the second: a chosen frame moves the selection on), then OK.
    ASSERT_TRUE(keyChangingPreview(QStringLiteral("KP_1")));
    ASSERT_TRUE(keyChangingPreview(QStringLiteral("KP_2")));
    ASSERT_TRUE(keyChangingPreview(QStringLiteral("Return"))) << "shooting never started";
    saveScreen(QStringLiteral("3-shooting"));

    // Enter shoots: slot 1, then slot 2 and on to the print screen.
    studio.key(QStringLiteral("Return"));
    QTest::qWait(1000);
    ASSERT_TRUE(keyChangingPreview(QStringLiteral("Return"))) << "print screen never appeared";
    QTest::qWait(1000);
    saveScreen(QStringLiteral("4-print"));

    const QStringList sets = QDir(studio.home() + QStringLiteral("/photo")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(sets.size(), 1);
    const QDir set(studio.home() + QStringLiteral("/photo/") + sets[0]);
    EXPECT_EQ(QImage(set.filePath(QStringLiteral("1.bmp"))).size(), QSize(640, 480));
    EXPECT_EQ(QImage(set.filePath(QStringLiteral("2.bmp"))).size(), QSize(640, 480));
    QFile info(set.filePath(QStringLiteral("psinfo.dat")));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    const QByteArray infoBytes = info.readAll();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2\\r\\n\"[^\"\\r\\n]+\"\\r\\n\"[^\"\\r\\n]+\"\\r\\n$"))
                    .match(QString::fromLatin1(infoBytes))
                    .hasMatch())
        << infoBytes.toStdString();

    // The focus is on "打印相片": Enter prints.
    const int before = int(cups.spooledDocuments().size());
    studio.key(QStringLiteral("Return"));
    const QStringList docs = cups.waitForDocuments(before + 1, 30000);
    ASSERT_EQ(docs.size(), before + 1) << "nothing reached the print queue";
    // The studio answers the print with "已发送到打印机"; Enter closes it.
    QTest::qWait(1500);
    saveScreen(QStringLiteral("4-printed"));
    ASSERT_TRUE(keyChangingPreview(QStringLiteral("Return"))) << "the print's answer was not on the screen";
    // A6 at 100 % and 0 mm: 140 x 105 mm, 1653 x 1240 dots at 300 dpi,
    // exactly the sheet the tool composes at that size.
    EXPECT_TRUE(isSheetPrint(docs.last(), QSizeF(140.0, 105.0), QSize(1653, 1240)));
    const QString composed = studio.home() + QStringLiteral("/composed.bmp");
    QProcess *tool = studio.start(QStringLiteral("xqtool"), {QStringLiteral("sheet"), set.path(), composed,
                                                             QStringLiteral("1653"), QStringLiteral("1240")});
    ASSERT_TRUE(tool->waitForFinished(60000) && tool->exitCode() == 0) << "xqtool sheet failed";
    const QImage printed = pdfImage(docs.last()).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(printed.size(), QSize(1653, 1240));
    EXPECT_TRUE(printed == QImage(composed).convertToFormat(QImage::Format_RGB32))
        << "the printed pixels are not the composed sheet";

    // "放弃打印" is next below: back to the idle main screen.
    studio.key(QStringLiteral("Down"));
    QTest::qWait(300);
    ASSERT_TRUE(keyChangingPreview(QStringLiteral("Return")));
    saveScreen(QStringLiteral("5-idle"));
    EXPECT_NE(preview().pixelColor(320, 240), QColor(255, 255, 192)) << "no overlay on the idle screen";
    EXPECT_EQ(studio_->state(), QProcess::Running);
}

} // namespace

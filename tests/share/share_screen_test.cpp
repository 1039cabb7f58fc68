/*
 * Checks the share code on the print screen: a share server on localhost, stored photo sets on
 * disk and a frmPrint2 built over them, with the code read back the way a phone would read it.
 * share() must run before open(), since the screen only shows a code while a server is running;
 * the last test opens once without it. storedSet() writes two shots and a psinfo.dat, and
 * expectedUrl() rebuilds the address from the token the screen leaves in the set folder. The tests
 * cover a freshly shot set, browsing and deleting history sets, sharing turned off and a token
 * past its time.
 */
#include "logtext.h"
#include "printfixture.h"

#include "compose/frmxqpai.h"
#include "controls/lqcommand.h"
#include "platform/paths.h"
#include "print/frmprint2.h"
#include "print/photoset.h"
#include "share/sharecode.h"
#include "share/shareserver.h"
#include "shell/appstate.h"
#include "shell/screens.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xq;
using namespace xq::test;

namespace {

// What a phone's camera reads off the screen: the print screen's own
// pixels, decoded by zbar.
QString scanScreen(QWidget &screen, const QString &folder)
{
    // The grab goes to a file because zbarimg reads images from disk; each failure returns text
    // that can never equal a URL, so the comparison fails and shows why.
    const QString shot = folder + QStringLiteral("/screen.png");
    if (!screen.grab().save(shot))
        return QStringLiteral("grab not saved");
    QProcess zbar;
    // --raw prints only the decoded data and --quiet drops the summary, so a screen with no code
    // yields an empty string, which the last deletion step relies on.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), shot});
    if (!zbar.waitForFinished(30000))
        return QStringLiteral("zbarimg did not finish");
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

class ShareOnPrintScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XQPAI_CAMERA", "none");
        resetAppState();
        appState().SkinId = QStringLiteral("101");
        // Clearing the xqpai user settings keeps values stored by earlier runs from changing what
        // the screens do.
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("xqpai"), QStringLiteral("xqpai")).clear();
        setPrinter(std::make_unique<ScriptedPrinter>(&paper));
        main = std::make_unique<frmXqpai>();
        setMainScreen(main.get());
    }
    void TearDown() override
    {
        // The print screen is destroyed while the main screen is still registered; the main screen
        // is cleared only after that.
        screen.reset();
        setMainScreen(nullptr);
        setPrinter(nullptr);
    }
    void share()
    {
        ShareSettings settings;
        settings.enabled = true;
        settings.host = QHostAddress::LocalHost;
        // Port 0 lets the system choose a free port, so expectedUrl reads the port back from the
        // server's settings.
        settings.port = 0;
        server = ShareServer::start(settings);
        ASSERT_TRUE(server);
    }
    QString storedSet(const QString &name)
    {
        const QString set = sets.makeSet(name);
        for (int i = 0; i < 2; ++i)
            sets.writeShot(set, i, shotColor(i));
        // The template id and two frame names match the two shots written above, as a finished set
        // of two slots.
        EXPECT_TRUE(WritePsInfo(set, 2, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
        return set;
    }
    frmPrint2 &open(bool browsing)
    {
        appState().BrowseOnly = browsing;
        screen = std::make_unique<frmPrint2>();
        screen->show();
        // Pending events from show() run here, before the test checks visibility or grabs the
        // screen.
        QCoreApplication::processEvents();
        return *screen;
    }
    QString expectedUrl(const QString &set, const QString &name) const
    {
        ShareToken token;
        // The token is read from the set folder, so this only works after the screen has shown
        // that set.
        EXPECT_TRUE(readShareToken(set, token));
        return shareUrl(QHostAddress::LocalHost, server->settings().port, name, token.text);
    }

    PhotoSetFolder sets;
    ScriptedSeams seams;
    PrinterScript paper;
    QTemporaryDir scratch;
    std::unique_ptr<ShareServer> server;
    std::unique_ptr<frmXqpai> main;
    std::unique_ptr<frmPrint2> screen;
};

TEST_F(ShareOnPrintScreen, TheCodeOnScreenReadsAsTheJustShotSetsAddress)
{
    share();
    const QString set = storedSet(QStringLiteral("20240101120000"));
    AppState &s = appState();
    s.CurTemplateId = 2;
    s.SlotCount = 2;
    s.PhotoSetPath = set;
    s.SlotFrameFiles = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
    frmPrint2 &print = open(false);
    ASSERT_TRUE(print.shareCode->isVisible());
    const QString url = expectedUrl(set, QStringLiteral("20240101120000"));
    EXPECT_EQ(print.shareCode->url(), url);
    EXPECT_EQ(scanScreen(print, scratch.path()), url);
    EXPECT_FALSE(print.shareCode->geometry().intersects(print.picYL->geometry())) << "beside the sheet";
    EXPECT_FALSE(print.shareCode->geometry().intersects(print.cmdReshot->geometry()));
}

TEST_F(ShareOnPrintScreen, HistorySetsShowTheirOwnCodeAndADeletedOneNone)
{
    share();
    const QString older = storedSet(QStringLiteral("20240101120000"));
    const QString newer = storedSet(QStringLiteral("20240102120000"));
    frmPrint2 &print = open(true);
    ASSERT_TRUE(print.shareCode->isVisible());
    EXPECT_EQ(scanScreen(print, scratch.path()), expectedUrl(newer, QStringLiteral("20240102120000")));
    // Only the newest set is shown when browsing starts, so the older one has no token yet.
    EXPECT_FALSE(QFile::exists(older + QLatin1String(kShareTokenFile))) << "a set gets a token when it is shown";

    // Deleting the newest (asked first, answered 是) shows the older one and its code.
    const QString newerUrl = print.shareCode->url();
    // Two Yes answers are queued for the prompts a deletion asks.
    seams.prompts->messageAnswers = {Prompts::AnswerYes, Prompts::AnswerYes};
    emit print.cmdDel->Click();
    QCoreApplication::processEvents();
    ASSERT_FALSE(QFile::exists(newer));
    EXPECT_EQ(scanScreen(print, scratch.path()), expectedUrl(older, QStringLiteral("20240101120000")));
    EXPECT_NE(print.shareCode->url(), newerUrl);

    // Deleting the last set leaves no set and no code.
    emit print.cmdDel->Click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(print.shareCode->isVisible());
    EXPECT_EQ(scanScreen(print, scratch.path()), QString());
}

TEST_F(ShareOnPrintScreen, NoCodeWhileSharingIsOffOrTheSetsTimeIsOver)
{
    const QString set = storedSet(QStringLiteral("20240101120000"));
    {
        frmPrint2 &print = open(true);
        EXPECT_FALSE(print.shareCode->isVisible());
        EXPECT_FALSE(QFile::exists(set + QLatin1String(kShareTokenFile))) << "nothing shared while sharing is off";
        // Resetting here means the next open() builds a fresh screen once the server is running.
        screen.reset();
    }
    share();
    // The token file holds 26 characters and a UTC time 48 hours back, beyond the 24 hours the log
    // message names.
    const QByteArray old = QByteArray(26, 'A') + '\n' +
                           QDateTime::currentDateTimeUtc().addSecs(-48 * 3600).toString(Qt::ISODate).toLatin1() + '\n';
    ASSERT_TRUE(writeFileAtomically(set + QLatin1String(kShareTokenFile), old));
    // Only log text written after this point is searched, so lines from earlier tests cannot
    // match.
    const qsizetype logStart = logText().size();
    frmPrint2 &print = open(true);
    EXPECT_FALSE(print.shareCode->isVisible());
    EXPECT_TRUE(logText().mid(logStart).contains("was shared more than 24 hours ago"));
}

} // namespace

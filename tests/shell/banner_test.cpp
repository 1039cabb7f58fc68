// The main screen's banner against a real HTTP server on a loopback port,
// started by each test: the marker decides, failures stay silent, and a
// server that never answers leaves the screen working.
#include "compose/frmxqpai.h"
#include "platform/settings.h"
#include "shell/appstate.h"
#include "shell/banner.h"
#include "localwebserver.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace xq;

namespace {

constexpr int kWaitMs = 15000;

class Banner : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XQPAI_CAMERA", "none");
        resetAppState();
        ASSERT_TRUE(server.isListening());
        writeSetting(QStringLiteral("adurl"), server.address());
        freshScreen();
    }

    // A newly loaded main screen and a server that has seen no request yet.
    void freshScreen()
    {
        server.pageRequests = 0;
        screen = std::make_unique<frmXqpai>();
        banner = screen->findChild<AdBanner *>();
        ASSERT_NE(banner, nullptr);
    }
    void TearDown() override { writeSetting(QStringLiteral("adurl"), QString()); }

    // One activation of the main screen, waiting until its page has been checked.
    void activateAndWait()
    {
        screen->activate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !banner->busy(); }, kWaitMs));
    }

    QPoint boxPlace() const { return screen->picADbox->pos(); }

    test::TempProgramFolder folder;
    test::ScriptedSeams seams;
    test::LocalWebServer server;
    std::unique_ptr<frmXqpai> screen;
    AdBanner *banner = nullptr;
};

const QPoint kShown(28, 532);

// Only a page whose body carries the marker, in any letter case, shows the
// banner; a parked banner asks again at every activation, a shown one never.
TEST_F(Banner, TheMarkerInTheBodyShowsTheBannerOnce)
{
    struct Case {
        const char *name;
        const char *page;
        bool shows;
    };
    const Case cases[] = {
        {"lower", "<html><body>showadenable<p>hello</p></body></html>", true},
        {"mixed", "<html><body><!-- ShowADEnable --><p>hello</p></body></html>", true},
        {"noBodyTag", "SHOWADENABLE hello", true},
        {"absent", "<html><body><p>hello</p></body></html>", false},
        {"onlyInHead", "<html><head><title>ShowADEnable</title></head><body>hello</body></html>", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshScreen();
        server.page = c.page;
        EXPECT_NE(boxPlace(), kShown);
        activateAndWait();
        EXPECT_EQ(server.pageRequests, 1);
        EXPECT_EQ(boxPlace() == kShown, c.shows);
        activateAndWait();
        EXPECT_EQ(server.pageRequests, c.shows ? 1 : 2);
        EXPECT_EQ(boxPlace() == kShown, c.shows);
        EXPECT_TRUE(seams.messages.isEmpty());
    }
}

// The shown page is the server's, with its pictures fetched beside it.
TEST_F(Banner, ShowsThePageWithItsPictures)
{
    server.page = "<html><body style='margin:0'><img src='red.png'>ShowADEnable welcome</body></html>";
    activateAndWait();
    ASSERT_EQ(boxPlace(), kShown);
    EXPECT_TRUE(banner->webAD->toPlainText().contains(QStringLiteral("welcome")));
    screen->show();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return screen->picADbox->grab().toImage().pixelColor(10, 10) == QColor(Qt::red); }, kWaitMs));
}

// A server error or a server that never answers shows nothing and asks
// nobody; meanwhile the screen goes on working, the request gives up after
// its timeout, and the next activation asks again.
TEST_F(Banner, FailuresStayParkedAndSilent)
{
    server.page = "<html><body>ShowADEnable</body></html>";
    server.status = "500 Internal Server Error";
    activateAndWait();
    EXPECT_NE(boxPlace(), kShown);

    server.answer = false;
    screen->show();
    screen->activate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.pageRequests == 2; }, kWaitMs));
    EXPECT_TRUE(banner->busy());
    // The screen's handlers still run while the page hangs.
    QTest::mouseClick(screen->chkDelay, Qt::LeftButton);
    EXPECT_EQ(readSetting(QStringLiteral("delay")), QStringLiteral("1"));
    EXPECT_NE(boxPlace(), kShown);

    // The request gives up by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !banner->busy(); }, kWaitMs));
    EXPECT_NE(boxPlace(), kShown);
    server.answer = true;
    server.status = "200 OK";
    activateAndWait();
    EXPECT_EQ(server.pageRequests, 3);
    EXPECT_EQ(boxPlace(), kShown);
    EXPECT_TRUE(seams.messages.isEmpty());
}

// An empty address switches the banner off: nothing is asked for.
TEST_F(Banner, AnEmptyAddressSwitchesItOff)
{
    writeSetting(QStringLiteral("adurl"), QString());
    screen->activate();
    EXPECT_FALSE(banner->busy());
    EXPECT_EQ(server.pageRequests, 0);
    EXPECT_NE(boxPlace(), kShown);
}

} // namespace

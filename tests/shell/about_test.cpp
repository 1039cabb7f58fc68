#include "controls/lqcommand.h"
#include "shell/appstate.h"
#include "shell/frmabout.h"
#include "shell/skins.h"
#include "testsupport.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace xq;

namespace {

TEST(AboutBox, TitleLineAndScrollingCredits)
{
    test::TempProgramFolder folder;
    QWidget owner;
    owner.setEnabled(false);
    auto *about = new frmAbout(&owner);
    EXPECT_EQ(about->findChild<QLabel *>(QStringLiteral("lblTitle"))->text(),
              QStringLiteral("星趣拍   V ") + programVersion());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("关于 星趣拍"));

    // The credits start 10 twips below the box and rise 6 twips a tick; once
    // all five 14-point lines have left the top they start again from below.
    const int start = 102 * 15 + 10;
    EXPECT_EQ(about->creditsY(), start);
    about->tick();
    EXPECT_EQ(about->creditsY(), start - 6);
    int ticks = 1;
    for (int previous = start; about->creditsY() < previous && ticks < 10000; ++ticks) {
        previous = about->creditsY();
        about->tick();
    }
    EXPECT_EQ(about->creditsY(), 102 * 15 + 20);
    EXPECT_EQ(ticks, 490); // (1540 + 1400) / 6 ticks to leave the top
    delete about;
    EXPECT_TRUE(owner.isEnabled());
}

// The etched separator across the box: a grey line at y 214 with a white
// line two pixels thick below it.
TEST(AboutBox, EtchedSeparator)
{
    test::TempProgramFolder folder;
    QWidget owner;
    auto *about = new frmAbout(&owner);
    const QImage shot = about->grab().toImage();
    for (int x : {12, 100, 319})
        EXPECT_EQ(shot.pixelColor(x, 214), QColor(128, 128, 128)) << x;
    for (int x : {13, 100, 319})
        for (int y : {215, 216})
            EXPECT_EQ(shot.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    delete about;
}

class AboutKeys : public ::testing::TestWithParam<int> {};

TEST_P(AboutKeys, CloseTheBoxAndEnableTheOwner)
{
    test::TempProgramFolder folder;
    QWidget owner;
    owner.setEnabled(false);
    QPointer<frmAbout> about = new frmAbout(&owner);
    about->show();
    about->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    about->cmdOK->setFocus();
    QTest::keyClick(about->cmdOK, static_cast<Qt::Key>(GetParam()));
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
    EXPECT_TRUE(owner.isEnabled());
}

INSTANTIATE_TEST_SUITE_P(EscAndEnter, AboutKeys, ::testing::Values(Qt::Key_Escape, Qt::Key_Return));

} // namespace

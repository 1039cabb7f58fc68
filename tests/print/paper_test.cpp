#include "logtext.h"

#include "platform/kiosk.h"
#include "platform/settings.h"
#include "print/paper.h"

#include <QScopeGuard>
#include <QSettings>
#include <gtest/gtest.h>

using namespace xq;

namespace {

class Paper : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("xqpai"), QStringLiteral("xqpai")).clear();
    }
    void TearDown() override { setKioskOption(false); }
};

// The kiosk's line on the main screen: below paperwarn (default 10) and at
// 0 whatever the level; never outside kiosk mode or without a count.
TEST_F(Paper, WarnsBelowTheLevelInKioskModeOnly)
{
    const QString low9 = QStringLiteral("打印纸只剩 9 张，请通知工作人员添加");
    const QString empty = QStringLiteral("打印纸已用完，暂时不能打印，请通知工作人员添加");
    const struct {
        const char *name;
        bool kiosk;
        const char *paperleft; // nullptr: never set
        const char *paperwarn;
        QString warning;
        bool refused;
    } cases[] = {
        {"nine under the default ten", true, "9", nullptr, low9, false},
        {"ten is not under ten", true, "10", nullptr, {}, false},
        {"a level of its own", true, "9", "5", {}, false},
        {"just under a level of its own", true, "4", "5", QStringLiteral("打印纸只剩 4 张，请通知工作人员添加"), false},
        {"none left", true, "0", nullptr, empty, true},
        {"none left, warnings off", true, "0", "0", empty, true},
        {"a level that is no number keeps ten", true, "9", "many", low9, false},
        {"no count", true, nullptr, nullptr, {}, false},
        {"count turned off", true, "", nullptr, {}, false},
        {"a count that is no number", true, "lots", nullptr, {}, false},
        {"a negative count", true, "-3", nullptr, {}, false},
        {"not a kiosk", false, "0", nullptr, {}, false},
        {"not a kiosk, low", false, "3", nullptr, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setKioskOption(c.kiosk);
        if (c.paperleft)
            writeSetting(QStringLiteral("paperleft"), QString::fromUtf8(c.paperleft));
        if (c.paperwarn)
            writeSetting(QStringLiteral("paperwarn"), QString::fromUtf8(c.paperwarn));
        EXPECT_EQ(paperWarning(), c.warning);
        EXPECT_EQ(outOfPaper(), c.refused);
    }
}

// Each print taken counts in the store, and names its set in the log;
// without a count of paper only the prints are counted.
TEST_F(Paper, EveryPrintCountsAndTakesOneSheet)
{
    writeSetting(QStringLiteral("paperleft"), QStringLiteral("2"));
    const qsizetype logged = test::logText().size();
    countPrint(QStringLiteral("20240101120000"), 7);
    EXPECT_EQ(readSetting(QStringLiteral("printcount")), QStringLiteral("1"));
    EXPECT_EQ(readSetting(QStringLiteral("paperleft")), QStringLiteral("1"));
    const QByteArray log = test::logText().mid(logged);
    EXPECT_TRUE(log.contains("20240101120000")) << log.toStdString();
    EXPECT_TRUE(log.contains("job 7")) << log.toStdString();

    countPrint(QStringLiteral("b"), 8);
    countPrint(QStringLiteral("c"), 9); // the operator's count was short: it stays at 0
    EXPECT_EQ(printCount(), 3);
    EXPECT_EQ(paperLeft(), 0);

    setPaperLeft(std::nullopt);
    countPrint(QStringLiteral("d"), 10);
    EXPECT_EQ(printCount(), 4);
    EXPECT_EQ(paperLeft(), std::nullopt);
    EXPECT_EQ(readSetting(QStringLiteral("paperleft"), QStringLiteral("missing")), QString()) << "kept, empty";

    // A counter that is no number starts again rather than stopping.
    writeSetting(QStringLiteral("printcount"), QStringLiteral("x"));
    countPrint(QStringLiteral("e"), 11);
    EXPECT_EQ(printCount(), 1);
}

} // namespace

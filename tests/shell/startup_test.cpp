#include "platform/settings.h"
#include "shell/appstate.h"
#include "shell/skins.h"
#include "shell/startup.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

using namespace xq;

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        QFile::remove(QSettingsPath());
    }
    static QString QSettingsPath()
    {
        return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/xqpai/xqpai.ini");
    }
    test::TempProgramFolder folder;
};

TEST_F(StartupTest, FirstRunUsesDefaultsAndRecordsTheProgramFolder)
{
    appState().CapWidth = 640;
    prepareSharedState();
    EXPECT_EQ(appState().SkinId, QStringLiteral("101"));
    EXPECT_EQ(readSetting(QStringLiteral("installpath")), folder.path());
    EXPECT_EQ(appState().CapWidth, 320);
    EXPECT_EQ(appState().CapHeight, 240);
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("photo"))).exists());
}

TEST_F(StartupTest, LaterRunsKeepTheStoredValues)
{
    writeSetting(QStringLiteral("installpath"), QStringLiteral("/somewhere/else"));
    writeSetting(QStringLiteral("skinid"), QStringLiteral("103"));
    QDir(folder.path()).mkdir(QStringLiteral("photo"));
    prepareSharedState();
    EXPECT_EQ(readSetting(QStringLiteral("installpath")), QStringLiteral("/somewhere/else"));
    EXPECT_EQ(appState().SkinId, QStringLiteral("103"));
}

TEST_F(StartupTest, NonNumericSettingLeavesTheCallersValue)
{
    int value = 7;
    writeSetting(QStringLiteral("delay"), QStringLiteral("x"));
    EXPECT_FALSE(readSettingInt(QStringLiteral("delay"), value));
    EXPECT_FALSE(readSettingInt(QStringLiteral("missing"), value));
    EXPECT_EQ(value, 7);
    writeSetting(QStringLiteral("delay"), QStringLiteral("1"));
    EXPECT_TRUE(readSettingInt(QStringLiteral("delay"), value));
    EXPECT_EQ(value, 1);
}

TEST_F(StartupTest, OnlyOneInstancePerProgramFolder)
{
    auto first = acquireSingleInstance();
    ASSERT_TRUE(first);
    EXPECT_FALSE(acquireSingleInstance());
    {
        test::TempProgramFolder other;
        EXPECT_TRUE(acquireSingleInstance()) << "another program folder is another studio";
    }
    first.reset();
    EXPECT_TRUE(acquireSingleInstance());
}

// Each skin id writes exactly its resource bytes to skin.jpg and shows it;
// a missing id leaves the plain background and no crash.
TEST_F(StartupTest, ShowSkinWritesTheResourceBytes)
{
    QWidget screen;
    for (int id : {101, 102, 103, 104, 201, 204}) {
        const QByteArray bytes = skinResource(id);
        ASSERT_FALSE(bytes.isEmpty()) << id;
        ShowSkin(&screen, id);
        QFile file(SkinFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << id;
        EXPECT_EQ(file.readAll(), bytes) << id;
        EXPECT_FALSE(screen.palette().window().texture().isNull()) << id;
    }
    EXPECT_TRUE(skinResource(102).startsWith("BM"));
    QWidget plain;
    ShowSkin(&plain, 999);
    EXPECT_TRUE(plain.palette().window().texture().isNull());
}

// A "skinid" that is not a number names no skin: no picture, as for an
// unknown id, on the big screens and on the small boxes alike.
TEST_F(StartupTest, NonNumericSkinIdShowsNoPicture)
{
    for (const char *stored : {"abc", "", "10x"}) {
        appState().SkinId = QString::fromLatin1(stored);
        QWidget screen, box;
        ShowSkin(&screen, currentSkinId());
        ShowSkin(&box, currentSkinId() + 100);
        EXPECT_TRUE(screen.palette().window().texture().isNull()) << stored;
        EXPECT_TRUE(box.palette().window().texture().isNull()) << stored;
    }
}

} // namespace

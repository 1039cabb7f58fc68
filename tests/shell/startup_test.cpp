#include "platform/settings.h"
#include "shell/appstate.h"
#include "shell/skins.h"
#include "shell/startup.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// A power loss during a shot leaves the shot's hidden temporary in its set;
// the next start clears it and keeps everything else.
TEST_F(StartupTest, StartClearsWhatKilledWritesLeftInTheSets)
{
    const QString set = folder.file(QStringLiteral("photo/20240101120000"));
    ASSERT_TRUE(QDir().mkpath(set));
    for (const char *name : {"1.bmp", ".2.bmp.5c0ffee.tmp", ".notes"}) {
        QFile file(set + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    prepareSharedState();
    EXPECT_EQ(test::folderEntries(set), QStringList({QStringLiteral(".notes"), QStringLiteral("1.bmp")}));
}

TEST_F(StartupTest, LaterRunsKeepTheStoredValues)
{
    writeSetting(QStringLiteral("installpath"), QStringLiteral("/somewhere/else"));
    writeSetting(QStringLiteral("skinid"), QStringLiteral("103"));
    QDir(folder.path()).mkdir(QStringLiteral("photo"));
    // An operator's comment stays: a start that changes nothing writes nothing.
    QFile file(QSettingsPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("; kept by hand\n");
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    prepareSharedState();
    EXPECT_EQ(readSetting(QStringLiteral("installpath")), QStringLiteral("/somewhere/else"));
    EXPECT_EQ(appState().SkinId, QStringLiteral("103"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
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
    // The lock lies in the user's runtime folder, where no other user can
    // take it first.
    QTemporaryDir runtime;
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    auto first = acquireSingleInstance();
    ASSERT_TRUE(first);
    EXPECT_EQ(QDir(runtime.path()).entryList({QStringLiteral("xingqu-*.lock")}, QDir::Files).size(), 1);
    EXPECT_FALSE(acquireSingleInstance());
    {
        test::TempProgramFolder other;
        EXPECT_TRUE(acquireSingleInstance()) << "another program folder is another studio";
    }
    first.reset();
    EXPECT_TRUE(acquireSingleInstance());
    qputenv("XDG_RUNTIME_DIR", previous);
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

// Every screen shows its skin: the file is replaced (a new file, synced)
// only when it holds anything but that skin's bytes.
TEST_F(StartupTest, SkinFileIsWrittenOnlyWhenItChanges)
{
    const auto inode = [] {
        struct stat st;
        return ::stat(QFile::encodeName(SkinFile()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    QWidget screen;
    ShowSkin(&screen, 101);
    const ino_t first = inode();
    ASSERT_NE(first, ino_t(0));
    ShowSkin(&screen, 101);
    writeSkinFile(101);
    EXPECT_EQ(inode(), first) << "the same skin was written again";

    QByteArray damaged = skinResource(101);
    damaged[damaged.size() / 2] = char(~damaged[damaged.size() / 2]);
    for (const QByteArray &other : {skinResource(102), damaged, skinResource(101).left(100), QByteArray()}) {
        QFile file(SkinFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(other);
        file.close();
        ShowSkin(&screen, 101);
        QFile written(SkinFile());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), skinResource(101)) << other.size();
    }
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

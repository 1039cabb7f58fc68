#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

using namespace xq;

namespace {

void writeStore(const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile()).path()));
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The file is the one Qt's store keeps for the programs.
TEST(Settings, FileIsTheStoresOwn)
{
    writeSetting(QStringLiteral("skinid"), QStringLiteral("101"));
    EXPECT_EQ(settingsFile(), QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("xqpai"),
                                        QStringLiteral("xqpai"))
                                  .fileName());
}

// A value that Qt's store would read as a serialised object (typed by hand,
// or damage) is kept as the text it shows, so its bytes never say how much
// the store allocates (a few wrong characters asked for 54 GB; the fuzzing
// harness's seeds hold that file). Other values, and text the programs
// wrote themselves that starts like such an object, read as they were.
TEST(Settings, AValueThatLooksLikeAStoredObjectIsReadAsText)
{
    writeSetting(QStringLiteral("adurl"), QStringLiteral("@Variant(kept as text)"));
    QFile written(settingsFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(written.readAll().contains("adurl=@@Variant(kept as text)")) << "the store doubles a leading @";
    written.close();

    // As a plain value, in quotes, as a date, and inside a list.
    const char *const lines[] = {
        "sharehours=@Variant(\\0\\0\\0\\tdir=/media/x5)",
        "sharehours = \"@Variant(\\0\\0\\0\\x7f\\xff\\xff\\xff)\"",
        "sharehours=@DateTime(\\0\\0\\0\\x10\\0\\xff\\xff\\xff\\xff)",
        "sharehours=a, @Variant(\\0\\0\\0\\x7f\\xff\\xff\\xff)",
    };
    for (const char *line : lines) {
        SCOPED_TRACE(line);
        writeStore(QByteArray("[config]\nskinid=102\nadurl=@@Variant(kept as text)\n") + line + "\n");
        int hours = 24;
        EXPECT_FALSE(readSettingInt(QStringLiteral("sharehours"), hours));
        EXPECT_EQ(hours, 24);
        EXPECT_EQ(readSetting(QStringLiteral("skinid")), QStringLiteral("102"));
        EXPECT_EQ(readSetting(QStringLiteral("adurl")), QStringLiteral("@Variant(kept as text)"));
        writeSetting(QStringLiteral("delay"), QStringLiteral("1"));
        EXPECT_EQ(readSetting(QStringLiteral("delay")), QStringLiteral("1"));
        QFile::remove(settingsFile());
    }
}

} // namespace

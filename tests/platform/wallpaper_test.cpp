/*
 * Runs the desktop wallpaper setter against shell scripts that stand in for gsettings, dbus-send,
 * xfconf-query and feh, placed alone on PATH. Each script appends every argument it gets, one per
 * line, to calls.log, prints the given output and exits with the given status, so a test reads
 * back exactly what reached which program. The fixture saves PATH and XDG_CURRENT_DESKTOP before
 * each test and restores them after it. The desktop name decides which program the setter tries.
 * The file name holds spaces, quotes, $( ) and a semicolon, so the checks show it arrives as a
 * single argument.
 */
#include "platform/wallpaper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace xq;

namespace {

// Stand-in desktop programs on a PATH of their own: each records its
// arguments, one per line, and exits with the status it was given.
class DesktopPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousPath = qgetenv("PATH");
        previousDesktop = qgetenv("XDG_CURRENT_DESKTOP");
        // PATH holds only the temporary folder, so a program that program() did not write cannot
        // be found.
        qputenv("PATH", bin.path().toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("PATH", previousPath);
        qputenv("XDG_CURRENT_DESKTOP", previousDesktop);
    }
    void program(const QString &name, int status = 0, const QString &output = QString())
    {
        QFile f(bin.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // arg(log(), output) fills %1 and %2 first, then arg(status) fills %3.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '%1'\n"
                               "printf '%s' '%2'\nexit %3\n")
                    .arg(log(), output)
                    .arg(status)
                    .toUtf8());
        f.close();
        // Owner execute permission lets the setter start the script by its name.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString log() const { return bin.filePath(QStringLiteral("calls.log")); }
    QStringList calls() const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir bin;
    QByteArray previousPath;
    QByteArray previousDesktop;
    // A name no shell may take apart.
    const QString file = QStringLiteral("/home/u/my pics/$(touch x)'\"; rm -rf ~/xqpai.bmp");
};

TEST_F(DesktopPrograms, GnomeGetsTheLightAndDarkPictureAsOneArgumentEach)
{
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    program(QStringLiteral("gsettings"));
    ASSERT_TRUE(makeDesktopWallpaperSetter()->setWallpaper(file, nullptr));
    const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    EXPECT_EQ(calls(), QStringList({"set", "org.gnome.desktop.background", "picture-uri", uri, "set",
                                    "org.gnome.desktop.background", "picture-uri-dark", uri}));
}

TEST_F(DesktopPrograms, KdeGetsTheFileAsAStringLiteralOfItsScript)
{
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    program(QStringLiteral("dbus-send"));
    ASSERT_TRUE(makeDesktopWallpaperSetter()->setWallpaper(file, nullptr));
    // Everything after the first "string:" in the joined log is the script text handed to
    // dbus-send.
    const QString script = calls().join(QLatin1Char('\n')).section(QStringLiteral("string:"), 1);
    EXPECT_TRUE(script.startsWith(QStringLiteral("var f = [\"file:///home/u/my%20pics/$(touch%20x)'%22;")))
        << script.toStdString();
}

TEST_F(DesktopPrograms, XfceSetsEveryMonitorsPicture)
{
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    program(QStringLiteral("xfconf-query"), 0,
            QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image\n/backdrop/screen0/monitorHDMI-1/"
                           "workspace0/last-image\n/backdrop/single-workspace-mode"));
    ASSERT_TRUE(makeDesktopWallpaperSetter()->setWallpaper(file, nullptr));
    // The listing names two last-image keys, and the file is logged once for each of them.
    EXPECT_EQ(calls().count(file), 2);
}

TEST_F(DesktopPrograms, FehServesOtherDesktopsAndAFailingDesktopFallsBack)
{
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    program(QStringLiteral("gsettings"), 1);
    program(QStringLiteral("feh"));
    ASSERT_TRUE(makeDesktopWallpaperSetter()->setWallpaper(file, nullptr));
    // Only the last two logged lines are checked, because feh runs after the failing gsettings
    // call.
    EXPECT_EQ(calls().mid(calls().size() - 2), QStringList({"--bg-scale", file}));
}

// The customer learns whether the computer cannot set wallpapers at all or
// the desktop turned this one down.
TEST_F(DesktopPrograms, NoWorkingSetterFailsAndSaysWhy)
{
    qputenv("XDG_CURRENT_DESKTOP", "MATE");
    QString why;
    EXPECT_FALSE(makeDesktopWallpaperSetter()->setWallpaper(file, &why));
    EXPECT_EQ(why, QStringLiteral("这台电脑上没有可以设置墙纸的桌面程序。"));
    program(QStringLiteral("gsettings"), 1);
    EXPECT_FALSE(makeDesktopWallpaperSetter()->setWallpaper(file, &why));
    EXPECT_EQ(why, QStringLiteral("桌面没有接受这张墙纸。"));
    // One gsettings call logs four arguments, so four lines mean the refusing desktop was asked
    // once and not again.
    EXPECT_EQ(calls().size(), 4) << "gsettings was asked once";
}

} // namespace

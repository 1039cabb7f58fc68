/*
 * Checks that the folders and files the studio creates, and those it finds at start, end up
 * owner-only: 0700 for folders and 0600 for files. The fixture sets the umask to 0 for each test
 * and restores it afterwards, so every mode seen comes from the code under test and not from the
 * session. Modes are read with lstat, so a link is judged by itself. The start-up narrowing is
 * also checked to leave shipped data, the targets of links and pipes as they were.
 */
#include "compose/shooting.h"
#include "frames/photosetfolder.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "print/photoset.h"
#include "share/sharing.h"

#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace xq;

// Returns the permission bits of the path itself, including setuid, setgid and sticky, without
// following a link. It returns -1 when lstat fails, e.g. for a missing path, so an absent file
// never matches an expected mode.
int modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Creates a one-byte file and then sets its mode with chmod, so its starting mode is exact however
// the file was opened.
void writeOpenFile(const QString &path, int mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

// Everything here runs with nothing masked, as under a careless session's
// umask: the modes must come from the studio itself.
class PrivateFiles : public ::testing::Test {
protected:
    // umask returns the old mask, and TearDown puts it back so later tests see the session's own
    // mask.
    void SetUp() override { previousMask_ = ::umask(0); }
    void TearDown() override { ::umask(previousMask_); }

    test::TempProgramFolder program;

private:
    mode_t previousMask_ = 0;
};

TEST_F(PrivateFiles, WhatTheStudioMakesIsTheUsersAlone)
{
    // Every level made here, export, a and b, must come out 0700, not only the last one.
    ASSERT_TRUE(makePrivateFolder(program.file(QStringLiteral("export/a/b"))));
    ASSERT_TRUE(writeFileAtomically(program.file(QStringLiteral("export/a/b/sheet.bmp")), "sheet"));
    QDir(program.path()).mkdir(QStringLiteral("photo"));
    const QString set = CreatePhotoSetFolder(program.file(QStringLiteral("photo")), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    ASSERT_FALSE(set.isEmpty());
    QImage shot(8, 6, QImage::Format_RGB32);
    shot.fill(Qt::red);
    ASSERT_TRUE(SavePictureBmp(shot, shotFile(set, 0)));
    ShareToken token;
    ASSERT_TRUE(shareTokenFor(set, token));
    // The settings file is removed first so that the write below creates it, which tests the mode
    // of a new file rather than of an existing one.
    QFile::remove(settingsFile());
    writeSetting(QStringLiteral("skinid"), QStringLiteral("102"));

    const struct {
        QString path;
        int mode;
    } cases[] = {
        {program.file(QStringLiteral("export")), 0700},
        {program.file(QStringLiteral("export/a")), 0700},
        {program.file(QStringLiteral("export/a/b")), 0700},
        {program.file(QStringLiteral("export/a/b/sheet.bmp")), 0600},
        {QDir::cleanPath(set), 0700},
        {shotFile(set, 0), 0600},
        {set + QLatin1String(kShareTokenFile), 0600},
        {settingsFile(), 0600},
        {QFileInfo(settingsFile()).path(), 0700},
    };
    for (const auto &c : cases)
        EXPECT_EQ(modeOf(c.path), c.mode) << c.path.toStdString();
}

// A settings file left readable to all by an earlier version is narrowed by
// the next write, before the store writes the PIN's hash into it.
TEST_F(PrivateFiles, AWriteNarrowsAnOpenSettingsFile)
{
    writeSetting(QStringLiteral("skinid"), QStringLiteral("101"));
    // The file is opened to everyone after it exists.
    ASSERT_EQ(::chmod(QFile::encodeName(settingsFile()).constData(), 0644), 0);
    // This next write must leave the file at 0600.
    writeSetting(QStringLiteral("operatorpin"), QStringLiteral("pbkdf2-sha256$1$c2FsdHNhbHQ=$x"));
    EXPECT_EQ(modeOf(settingsFile()), 0600);
    writeSetting(QStringLiteral("operatorpin"), QString());
}

TEST_F(PrivateFiles, StartNarrowsWhatEarlierRunsLeftOpen)
{
    writeSetting(QStringLiteral("skinid"), QStringLiteral("101"));
    ASSERT_EQ(::chmod(QFile::encodeName(settingsFile()).constData(), 0644), 0);
    QDir folder(program.path());
    for (const char *name : {"photo", "photo/20240101120000", "bkg", "bkg/flowers"}) {
        ASSERT_TRUE(folder.mkpath(QLatin1String(name)));
        // Each folder is set to 0755 explicitly, so every starting mode is known.
        ASSERT_EQ(::chmod(QFile::encodeName(program.file(QLatin1String(name))).constData(), 0755), 0);
    }
    for (const char *name : {"photo/20240101120000/1.bmp", "photo/20240101120000/share.token",
                             "photo/20240101120000/psinfo.dat", "skin.jpg", "bkg/flowers/rose.jpg", "dttMB.dat"})
        writeOpenFile(program.file(QLatin1String(name)), 0644);
    // A link in a set is followed nowhere: what it names is not the studio's.
    QTemporaryDir elsewhere;
    const QString foreign = elsewhere.filePath(QStringLiteral("notes.txt"));
    writeOpenFile(foreign, 0644);
    // 2.bmp is a link to a file outside the program folder.
    ASSERT_TRUE(QFile::link(foreign, program.file(QStringLiteral("photo/20240101120000/2.bmp"))));
    // Nor is anything but a file or folder opened: a pipe would wait.
    const QString pipe = program.file(QStringLiteral("photo/20240101120000/3.bmp"));
    // With the umask at 0 the pipe is created exactly 0644; if its mode is still 0644 afterwards,
    // it was not narrowed.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);

    makeStudioFilesPrivate();

    const struct {
        QString path;
        int mode;
    } cases[] = {
        {settingsFile(), 0600},
        {program.file(QStringLiteral("photo")), 0700},
        {program.file(QStringLiteral("photo/20240101120000")), 0700},
        {program.file(QStringLiteral("photo/20240101120000/1.bmp")), 0600},
        {program.file(QStringLiteral("photo/20240101120000/share.token")), 0600},
        {program.file(QStringLiteral("photo/20240101120000/psinfo.dat")), 0600},
        {program.file(QStringLiteral("skin.jpg")), 0600},
        // Shipped data, perhaps read-only and nobody's secret, stays as it was.
        {program.file(QStringLiteral("bkg")), 0755},
        {program.file(QStringLiteral("bkg/flowers/rose.jpg")), 0644},
        {program.file(QStringLiteral("dttMB.dat")), 0644},
        {foreign, 0644},
        {pipe, 0644},
    };
    for (const auto &c : cases)
        EXPECT_EQ(modeOf(c.path), c.mode) << c.path.toStdString();
}

} // namespace

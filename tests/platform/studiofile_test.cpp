/*
 * Checks that xq::isStudioFile knows the program folder's own files by where a path really leads.
 * It builds a program folder with photo, bkg and sound folders and an empty database file. It also
 * makes symbolic links, in a separate temporary folder, to the database, to the photo folder, and
 * a link to a link. Paths through links or ".." count as their target. Files not created yet
 * inside known places count too. Siblings with similar names, copies elsewhere and the empty
 * string do not.
 */
#include "platform/paths.h"
#include "platform/settings.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The studio's own files, however a path names them, and nothing else.
TEST(StudioFiles, AreKnownByWhereTheyReallyAre)
{
    xq::test::TempProgramFolder program;
    QDir(program.path()).mkpath(QStringLiteral("photo/20240101120000"));
    QDir(program.path()).mkpath(QStringLiteral("bkg/flowers"));
    QDir(program.path()).mkpath(QStringLiteral("sound"));
    QFile database(program.file(QStringLiteral("dttMB.dat")));
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.close();
    QTemporaryDir elsewhere;
    const QString link = elsewhere.filePath(QStringLiteral("sheet.bmp"));
    // The links sit outside the program folder, so only resolving them can tie them to it.
    ASSERT_TRUE(QFile::link(program.file(QStringLiteral("dttMB.dat")), link));
    const QString linkToPhotos = elsewhere.filePath(QStringLiteral("photos"));
    ASSERT_TRUE(QFile::link(program.file(QStringLiteral("photo")), linkToPhotos));
    // A chain of two links must still resolve to the database.
    const QString linkToLink = elsewhere.filePath(QStringLiteral("again.bmp"));
    ASSERT_TRUE(QFile::link(link, linkToLink));

    const struct {
        QString path;
        bool own;
    } cases[] = {
        {program.file(QStringLiteral("dttMB.dat")), true},
        {program.file(QStringLiteral("skin.jpg")), true}, // not there yet
        {program.file(QStringLiteral("xingqu")), true},
        {QCoreApplication::applicationFilePath(), true},
        {xq::settingsFile(), true},
        {program.file(QStringLiteral("photo")), true},
        {program.file(QStringLiteral("photo/20240101120000/1.bmp")), true},
        {program.file(QStringLiteral("photo/new.bmp")), true},
        {program.file(QStringLiteral("bkg/flowers/f01.bmp")), true},
        {program.file(QStringLiteral("sound/ready.wav")), true},
        {program.file(QStringLiteral("export/../dttMB.dat")), true},
        {link, true},
        {linkToLink, true},
        {linkToPhotos + QStringLiteral("/20240101120000/2.bmp"), true},
        {program.file(QStringLiteral("export/sheet.bmp")), false},
        {program.file(QStringLiteral("sheet.bmp")), false},
        {program.file(QStringLiteral("photograph.bmp")), false},
        {elsewhere.filePath(QStringLiteral("dttMB.dat")), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xq::isStudioFile(c.path), c.own) << c.path.toStdString();
}

} // namespace

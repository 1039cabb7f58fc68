/*
 * Tests how the frame library scans folders and names files. listFrames must return only non-empty
 * regular files accepted by isFrameName, in plain name order, and delete empty files it would have
 * listed. frameCategories lists the root's direct, non-hidden subfolders, and categoryFolder
 * resolves a category name to a path only when it stays inside the root. frameStem and the
 * companion path functions derive the thumbnail and mask names from a frame name. Fixtures are
 * written with writeFixture into temporary folders.
 */
#include "frames/framelibrary.h"
#include "fixtures.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using xq::test::writeFixture;

TEST(FrameListing, KeepsOnlyNonEmptyFramesAndDeletesEmptyCandidates)
{
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    for (const char *name : {"abc.jpg", "X.Bmp", "abcjpg", "Moon.jpg", "star.BMP", "sabc.jpg",
                             "mabc.bmp", "photo.jpeg", "note.txt", ".hidden.jpg"})
        writeFixture(d + QLatin1String(name), "data");
    for (const char *name : {"zero.jpg", "ZERO2.BMP", "mzero.jpg", "empty.txt"})
        writeFixture(d + QLatin1String(name), {});
    // A folder with a frame-like name must be neither listed nor deleted.
    QDir(d).mkdir(QStringLiteral("folder.jpg"));
    QDir(d).mkpath(QStringLiteral("folder.jpg/inner.jpg"));

    // Names starting with s or m in either case, other endings, the hidden file and the folder are
    // left out; "abcjpg" counts because only its last letters are checked.
    EXPECT_EQ(xq::listFrames(d), (QStringList{"X.Bmp", "abc.jpg", "abcjpg"}));

    // Only empty files that would have been listed are removed.
    EXPECT_FALSE(QFile::exists(d + "zero.jpg"));
    EXPECT_FALSE(QFile::exists(d + "ZERO2.BMP"));
    // mzero.jpg would not have been listed, so it survives even though it is empty.
    EXPECT_TRUE(QFile::exists(d + "mzero.jpg"));
    EXPECT_TRUE(QFile::exists(d + "empty.txt"));
}

TEST(FrameListing, MissingFolderGivesEmptyLists)
{
    QTemporaryDir dir;
    EXPECT_TRUE(xq::listFrames(dir.filePath("nothing")).isEmpty());
    EXPECT_TRUE(xq::frameCategories(dir.filePath("nothing")).isEmpty());
}

TEST(FrameListing, CategoriesAreTheFoldersDirectlyInTheRoot)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    // Only the top level counts: inner, the hidden .cache and the loose file must not appear.
    root.mkpath(QStringLiteral("可爱卡通/inner"));
    root.mkdir(QStringLiteral("自然风景"));
    root.mkdir(QStringLiteral(".cache"));
    writeFixture(dir.filePath("loose.jpg"), "data");
    EXPECT_EQ(xq::frameCategories(dir.path()), (QStringList{"可爱卡通", "自然风景"}));
}

// Categories and frames come in plain name order (as the photo sets do),
// whatever order the file system keeps, so every machine shows the same.
TEST(FrameListing, CategoriesAndFramesComeInNameOrder)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    for (const char *name : {"jieri08", "jieri03", "风景", "Xmas", "jieri01", "jieri10"})
        root.mkdir(QString::fromUtf8(name));
    for (const char *name : {"k3.jpg", "k10.jpg", "K2.bmp", "k1.jpg"})
        writeFixture(dir.filePath(QStringLiteral("jieri03/") + QLatin1String(name)), "data");
    // Plain code-point order: upper case before lower case, "jieri10" after "jieri08" rather than
    // numeric order, and the Chinese name last.
    EXPECT_EQ(xq::frameCategories(dir.path()),
              (QStringList{"Xmas", "jieri01", "jieri03", "jieri08", "jieri10", "风景"}));
    EXPECT_EQ(xq::listFrames(dir.filePath("jieri03")), (QStringList{"K2.bmp", "k1.jpg", "k10.jpg", "k3.jpg"}));
}

// Listing a category deletes empty frames and writes companions, so no name
// may lead it out of the library: neither a crafted name nor a folder that
// links to somewhere else. A link to another category stays a category.
TEST(FrameListing, NoCategoryNameLeadsOutOfTheLibrary)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("bkg");
    const QString outside = dir.filePath("outside");
    QDir(dir.path()).mkpath(QStringLiteral("bkg/a"));
    QDir(dir.path()).mkpath(QStringLiteral("bkg/b/inner"));
    writeFixture(root + "/plain", "a file, not a folder");
    writeFixture(outside + "/f.bmp", "data");
    writeFixture(outside + "/zero.jpg", {});
    // linked points outside the library, alias at a real category, and deeper at a nested folder;
    // only alias may count as a category.
    ASSERT_TRUE(QFile::link(outside, root + "/linked"));
    ASSERT_TRUE(QFile::link(root + "/a", root + "/alias"));
    ASSERT_TRUE(QFile::link(root + "/b/inner", root + "/deeper"));

    EXPECT_EQ(xq::frameCategories(root), (QStringList{"a", "alias", "b"}));
    EXPECT_EQ(xq::categoryFolder(root, "a"), root + "/a/");
    EXPECT_EQ(xq::categoryFolder(root, "alias"), root + "/alias/");

    // The empty name would be the current folder, so the outside folder is
    // made the current one while the refused names are listed.
    const QString previous = QDir::currentPath();
    // If a refused name slipped through as an empty or relative path, listFrames would work in the
    // outside folder and delete zero.jpg, which the check after the loop would catch.
    ASSERT_TRUE(QDir::setCurrent(outside));
    for (const char *name : {"", ".", "..", "../outside", "a/../../outside", "b/inner", "linked", "deeper",
                             "plain", "missing"}) {
        SCOPED_TRACE(name);
        const QString folder = xq::categoryFolder(root, QString::fromUtf8(name));
        EXPECT_EQ(folder, QString());
        // listFrames must also return nothing for the empty path that categoryFolder gives on
        // refusal.
        EXPECT_EQ(xq::listFrames(folder), QStringList());
    }
    QDir::setCurrent(previous);
    EXPECT_EQ(xq::test::folderEntries(outside), (QStringList{"f.bmp", "zero.jpg"}));
}

TEST(FrameListing, RootIsBkgInTheProgramFolder)
{
    xq::test::TempProgramFolder folder;
    // cleanPath drops the trailing slash for the comparison; the next check requires that slash on
    // the raw root.
    EXPECT_EQ(QDir::cleanPath(xq::frameRoot()), folder.file("bkg"));
    EXPECT_TRUE(xq::frameRoot().endsWith(QLatin1Char('/')));
}

// One table row: the frame path and the stem, list thumbnail, pick thumbnail and mask expected for
// it.
struct NameCase {
    const char *frame, *stem, *listThumbnail, *pickThumbnail, *mask;
};

class FrameNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FrameNames, CompanionsFollowTheStem)
{
    const NameCase &c = GetParam();
    const QString frame = QString::fromUtf8(c.frame);
    // frameStem gets the bare name, and its stem keeps the dot, so "abc.jpg" gives "abc." while
    // "abcjpg" gives "abc".
    EXPECT_EQ(xq::frameStem(frame.mid(frame.lastIndexOf('/') + 1)), QString::fromUtf8(c.stem));
    EXPECT_EQ(xq::listThumbnailPath(frame), QString::fromUtf8(c.listThumbnail));
    EXPECT_EQ(xq::pickThumbnailPath(frame), QString::fromUtf8(c.pickThumbnail));
    EXPECT_EQ(xq::maskPath(frame), QString::fromUtf8(c.mask));
}

// The list thumbnail keeps the frame's own ending, even upper-case JPG, while the pick thumbnail
// and the mask always end in bmp; every companion stays in the frame's folder.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameNames,
    ::testing::Values(NameCase{"abc.jpg", "abc.", "sabc.jpg", "sabc.bmp", "mabc.bmp"},
                      NameCase{"abc.bmp", "abc.", "sabc.bmp", "sabc.bmp", "mabc.bmp"},
                      NameCase{"abcjpg", "abc", "sabcjpg", "sabcbmp", "mabcbmp"},
                      NameCase{"Big.JPG", "Big.", "sBig.JPG", "sBig.bmp", "mBig.bmp"},
                      NameCase{"/p/bkg/浪漫爱心/h1.jpg", "h1.", "/p/bkg/浪漫爱心/sh1.jpg",
                               "/p/bkg/浪漫爱心/sh1.bmp", "/p/bkg/浪漫爱心/mh1.bmp"}));

TEST(FrameNamesRule, FirstLetterAndEndingDecide)
{
    EXPECT_TRUE(xq::isFrameName("a.jpg"));
    // A bare "jpg" passes, but "pg" is too short, and an upper-case M or S first letter is refused
    // just like a lower-case one.
    EXPECT_TRUE(xq::isFrameName("jpg"));
    EXPECT_FALSE(xq::isFrameName("pg"));
    EXPECT_FALSE(xq::isFrameName(""));
    EXPECT_FALSE(xq::isFrameName("Moon.jpg"));
    EXPECT_FALSE(xq::isFrameName("sun.bmp"));
    EXPECT_FALSE(xq::isFrameName("photo.jpeg"));
    EXPECT_FALSE(xq::isFrameName("a.png"));
}

} // namespace

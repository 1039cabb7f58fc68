/*
 * Tests the photo-set folder code: how psinfo.dat is written and read back, how sets are listed,
 * and how sets are deleted. The PhotoSets fixture's PhotoSetFolder member makes the set folders
 * and shots that the tests work on. A set path always ends in a separator, so file names are
 * appended to it directly. Reading takes the template id from the first line, and that template's
 * slot count says how many quoted frame lines must follow. Deletion is checked to be
 * all-or-nothing and never to follow a link.
 */
#include "printfixture.h"

#include "print/photoset.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

using namespace xq;
using namespace xq::test;

namespace {

class PhotoSets : public ::testing::Test {
protected:
    // Writes raw bytes instead of going through WritePsInfo, so the reader can be given malformed
    // files; a failed ASSERT here returns only from this helper, not from the test.
    void writePsInfo(const QString &setPath, const QByteArray &bytes)
    {
        QFile f(setPath + QStringLiteral("psinfo.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    PhotoSetFolder sets;
};

TEST_F(PhotoSets, PsInfoIsGb18030WithCrLfAfterEveryLineAndQuotedFramesAsWritten)
{
    // The expected bytes are the count, CRLF, then each frame in double quotes with its own inner
    // quotes left as written; the four hex bytes are the GB18030 form of the two-character folder
    // name.
    const QByteArray expected = QByteArray("2\r\n\"/opt/xq/bkg/") + QByteArray::fromHex("bfa8cda8") +
                                QByteArray("/a \"b\".jpg\"\r\n\"c.bmp\"\r\n");
    // psinfoBytes builds the bytes in memory; the file that WritePsInfo writes must match them
    // exactly.
    EXPECT_EQ(psinfoBytes(2, {QStringLiteral("/opt/xq/bkg/卡通/a \"b\".jpg"), QStringLiteral("c.bmp")}), expected);

    const QString set = sets.makeSet(QStringLiteral("20240101120000"));
    ASSERT_TRUE(WritePsInfo(set, 2, {QStringLiteral("/opt/xq/bkg/卡通/a \"b\".jpg"), QStringLiteral("c.bmp")}));
    QFile f(set + QStringLiteral("psinfo.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
}

TEST_F(PhotoSets, WrittenSetReadsBackWithChineseFramePaths)
{
    const QString set = sets.makeSet(QStringLiteral("20240101120000"));
    // Non-Latin characters in both the folders and the file names, so the round trip covers the
    // encoding in every part of a path.
    const QStringList frames{QStringLiteral("/home/张三/bkg/相框/一.jpg"), QStringLiteral("/b/二.gif")};
    ASSERT_TRUE(WritePsInfo(set, 2, frames));
    PsInfo info;
    ASSERT_TRUE(ReadPsInfo(set, info));
    EXPECT_EQ(info.templateId, 2);
    // Slot count comes from template 2, and it matches the two frames written.
    EXPECT_EQ(info.slotCount, 2);
    EXPECT_EQ(info.frameFiles, frames);
}

TEST_F(PhotoSets, WritingIntoAMissingFolderFailsWithAReason)
{
    QString error;
    // The folder was never made, so the write must fail and fill in the error text.
    EXPECT_FALSE(WritePsInfo(photoSetPath(QStringLiteral("gone")), 1, {QStringLiteral("a")}, &error));
    EXPECT_FALSE(error.isEmpty());
}

struct ReadCase {
    const char *name;
    QByteArray bytes;
    bool opens;
    int templateId; // what line 1 gave, also after a failure
    QStringList frames;
};

// Combines the PhotoSets folder fixture with one ReadCase per instance.
class PsInfoReading : public PhotoSets, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(PsInfoReading, TemplateSlotCountDecidesHowManyLinesAreRead)
{
    const ReadCase &c = GetParam();
    const QString set = sets.makeSet(QStringLiteral("20240101120000"));
    writePsInfo(set, c.bytes);
    PsInfo info;
    EXPECT_EQ(ReadPsInfo(set, info), c.opens);
    EXPECT_EQ(info.templateId, c.templateId);
    if (c.opens) {
        EXPECT_EQ(info.slotCount, c.frames.size());
        EXPECT_EQ(info.frameFiles, c.frames);
    } else {
        // Any failure leaves slotCount at 0, so no frame lines are trusted.
        EXPECT_EQ(info.slotCount, 0);
    }
}

// Traced cases: "1" with three frames reads only one frame; "4" with three frames fails but keeps
// 4; 65538 is too large for 16 bits and gives 0; "9" has no template and fails, keeping 9. A line
// holding a lone quote is not a frame. The corrupt case passes its length of 10 so the embedded
// zero byte is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, PsInfoReading,
    ::testing::Values(
        ReadCase{"Exact", "2\r\n\"a.jpg\"\r\n\"b.jpg\"\r\n", true, 2, {"a.jpg", "b.jpg"}},
        ReadCase{"ExtraLinesIgnored", "1\r\n\"a.jpg\"\r\n\"b.jpg\"\r\n\"c\"\r\n", true, 1, {"a.jpg"}},
        ReadCase{"NoFinalLineEnd", "2\r\n\"a\"\r\n\"b\"", true, 2, {"a", "b"}},
        ReadCase{"PlainLineFeeds", "2\n\"a\"\n\"b\"\n", true, 2, {"a", "b"}},
        ReadCase{"FewerLinesThanSlots", "4\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n", false, 4, {}},
        ReadCase{"FrameLineTooShort", "2\r\n\"a\"\r\n\"\r\n", false, 2, {}},
        ReadCase{"FirstLineNotANumber", "zwei\r\n\"a\"\r\n\"b\"\r\n", false, 0, {}},
        ReadCase{"FirstLineBeyond16Bits", "65538\r\n\"a\"\r\n", false, 0, {}},
        ReadCase{"CorruptBinaryFirstLine", QByteArray("\xff\xfe\x00\x01\r\n\"a\"\r\n", 10), false, 0, {}},
        ReadCase{"TemplateDeleted", "9\r\n\"a\"\r\n", false, 9, {}},
        ReadCase{"Empty", "", false, 0, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PhotoSets, FolderWithoutPsInfoDoesNotOpen)
{
    PsInfo info;
    // The folder exists but has no psinfo.dat.
    EXPECT_FALSE(ReadPsInfo(sets.makeSet(QStringLiteral("notaset")), info));
    EXPECT_FALSE(ReadPsInfo(photoSetPath(QStringLiteral("missing")), info));
}

TEST_F(PhotoSets, HistoryListsOnlyFoldersInPlainTextOrder)
{
    // Names are made out of order. The expected order is a plain text sort, so "holiday" comes
    // after the digits, and the stray readme.txt file is not a folder and is left out.
    for (const char *name : {"20240102000000", "20231231235959", "holiday", "20240101000000"})
        sets.makeSet(QString::fromLatin1(name));
    QFile stray(photoFolder() + QStringLiteral("readme.txt"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    EXPECT_EQ(listPhotoSets(),
              QStringList({"20231231235959", "20240101000000", "20240102000000", "holiday"}));
}

TEST_F(PhotoSets, DeletionRemovesTheShotsAndTheFolder)
{
    const QString set = sets.makeSet(QStringLiteral("20240101120000"));
    sets.writeShot(set, 0, Qt::red);
    sets.writeShot(set, 1, Qt::red);
    ASSERT_TRUE(WritePsInfo(set, 2, {QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_TRUE(DeletePhotoSet(set));
    EXPECT_FALSE(QDir(set).exists());
}

// A set is deleted whole or not at all: a link or a folder inside it (which
// deletion must not follow or empty) keeps every file where it was.
TEST_F(PhotoSets, DeletionIsAllOrNothingAndNeverFollowsALink)
{
    // The outside folder sits beside the sets and holds keep.bmp, which must survive every case.
    QDir outside(sets.folder.file(QStringLiteral("outside")));
    ASSERT_TRUE(outside.mkpath(QStringLiteral(".")));
    QFile keep(outside.filePath(QStringLiteral("keep.bmp")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();

    const struct {
        const char *name;
        // Each intruder adds one entry that deletion must refuse to handle, a link or a subfolder,
        // and reports whether adding it worked.
        std::function<bool(const QString &set)> intruder;
    } cases[] = {
        {"linked shot", [&](const QString &set) { return QFile::link(keep.fileName(), set + "1.bmp"); }},
        {"subfolder", [](const QString &set) { return QDir(set).mkdir(QStringLiteral("sub")); }},
        {"linked folder", [&](const QString &set) { return QFile::link(outside.path(), set + "more"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString set = sets.makeSet(QStringLiteral("20240101120000"));
        sets.writeShot(set, 1, Qt::red);
        ASSERT_TRUE(WritePsInfo(set, 2, {QStringLiteral("a"), QStringLiteral("b")}));
        ASSERT_TRUE(c.intruder(set));
        // The entries before the attempt, to prove that a refused deletion removed nothing.
        const QStringList before = folderEntries(set);
        QString error;
        EXPECT_FALSE(DeletePhotoSet(set, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(folderEntries(set), before);
        EXPECT_TRUE(keep.exists());
        EXPECT_EQ(folderEntries(outside.path()), QStringList{QStringLiteral("keep.bmp")});
        QDir(set).removeRecursively(); // does not follow the links
    }

    // Here the set folder itself is a link to outside: deletion is refused and keep.bmp stays.
    ASSERT_TRUE(QFile::link(outside.path(), photoFolder() + QStringLiteral("20240202000000")));
    EXPECT_FALSE(DeletePhotoSet(photoSetPath(QStringLiteral("20240202000000"))));
    EXPECT_TRUE(keep.exists());
}

// A set given up before its first shot goes with its psinfo.dat; anything
// else in the folder keeps it whole, and a linked set folder is not emptied.
TEST_F(PhotoSets, OnlyASetWithNothingButItsPsInfoIsRemovedAsUnshot)
{
    // A real psinfo.dat outside the sets shows whether removal through a linked set folder emptied
    // its target.
    const QString outside = sets.folder.file(QStringLiteral("outside/"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(WritePsInfo(outside, 2, {QStringLiteral("a"), QStringLiteral("b")}));
    const auto nothing = [](const QString &) {};
    const struct {
        const char *name;
        bool psinfo;
        std::function<void(const QString &set)> fill;
        bool removed;
    } cases[] = {
        {"empty", false, nothing, true},
        {"psinfo.dat", true, nothing, true},
        {"a shot", true, [&](const QString &set) { sets.writeShot(set, 1, Qt::red); }, false},
        {"a share token", true,
         [](const QString &set) { QFile(set + QLatin1String(kShareTokenFile)).open(QIODevice::WriteOnly); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString set = sets.makeSet(QStringLiteral("20240101120000"));
        if (c.psinfo)
            ASSERT_TRUE(WritePsInfo(set, 2, {QStringLiteral("a"), QStringLiteral("b")}));
        c.fill(set);
        const QStringList before = folderEntries(set);
        // The return value says whether the folder went, and it must agree with the folder's
        // existence afterwards.
        EXPECT_EQ(removeSetWithoutShots(set), c.removed);
        EXPECT_EQ(QDir(set).exists(), !c.removed);
        if (!c.removed)
            EXPECT_EQ(folderEntries(set), before);
        QDir(set).removeRecursively();
    }

    const QString linked = photoSetPath(QStringLiteral("20240202000000"));
    // cleanPath drops the trailing separators, so the link is made under the bare set name.
    ASSERT_TRUE(QFile::link(QDir::cleanPath(outside), QDir::cleanPath(linked)));
    EXPECT_FALSE(removeSetWithoutShots(linked));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("psinfo.dat")));
}

// A write cut off by a power loss leaves a hidden temporary in the set; the
// set must still go.
TEST_F(PhotoSets, DeletionTakesHiddenLeftoversWithIt)
{
    const QString set = sets.makeSet(QStringLiteral("20240101120000"));
    sets.writeShot(set, 0, Qt::red);
    // A hidden dot-prefixed temporary; deletion has to take hidden entries too, or the folder
    // would not become empty.
    QFile leftover(set + QStringLiteral(".1.bmp.3fa2c01b.tmp"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    ASSERT_TRUE(DeletePhotoSet(set));
    EXPECT_FALSE(QDir(set).exists());
}

// Files where psinfo.dat belongs that never end, never answer or are far
// too large: the set does not open, and nothing waits or reads them whole.
TEST_F(PhotoSets, PsInfoThatIsNoPlainSmallFileDoesNotOpen)
{
    // hostileFiles supplies each kind of file to place where psinfo.dat belongs.
    for (const HostileFile &c : hostileFiles()) {
        SCOPED_TRACE(c.name);
        const QString set = sets.makeSet(QStringLiteral("20240101120000"));
        ASSERT_TRUE(c.make(set + QStringLiteral("psinfo.dat")));
        PsInfo info;
        EXPECT_FALSE(ReadPsInfo(set, info));
        EXPECT_EQ(info.slotCount, 0);
        QDir(set).removeRecursively();
    }
}

TEST(SetAfterDeletion, NextNewerOrTheNewestOrNothing)
{
    // setAfterDeletion removes the name from the list in place and returns the set to show next.
    // Removing "c" from a,b,c leaves a,b and returns b. Removing "a" returns b. Removing the only
    // name returns an empty string and leaves the list empty.
    QStringList names{"a", "b", "c"};
    EXPECT_EQ(setAfterDeletion(names, QStringLiteral("c")), QStringLiteral("b")) << "the newest went: now last";
    EXPECT_EQ(names, QStringList({"a", "b"}));
    names = {"a", "b", "c"};
    EXPECT_EQ(setAfterDeletion(names, QStringLiteral("a")), QStringLiteral("b")) << "an older one: next newer";
    names = {"a"};
    EXPECT_EQ(setAfterDeletion(names, QStringLiteral("a")), QString());
    EXPECT_TRUE(names.isEmpty());
}

} // namespace

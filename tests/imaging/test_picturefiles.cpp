/*
 * Tests the picture file readers and writers: frame-picture scrambling and its loader, bitmaps
 * with replaced signature bytes, bad files that must fail without touching the target, the 24-bit
 * surface LoadFrameDIB builds from a shot, the 8 MB shot limit, and the fixed-palette 256-colour
 * bitmap writer. The PictureFiles fixture gives each test its own program folder, and tempFileLeft
 * checks that no pic.tmp remains there after a load. Failed loads are compared against sentinel, a
 * 2 x 2 picture whose value a successful load would replace.
 */
#include "imaging/picturefiles.h"
#include "imaging/resample.h"

#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace xq;

namespace {

// A fatal assertion in a void helper returns only from the helper, so a failed open leaves the
// calling test running without the file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QImage samplePicture()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) * 3));
    return picture;
}

// A picture that no loader produces, to see that a failed load keeps it.
QImage sentinel()
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    return picture;
}

class PictureFiles : public testing::Test {
protected:
    xq::test::TempProgramFolder folder;
    QString path(const QString &name) const { return folder.file(name); }
    // pic.tmp is the leftover file the loaders are checked against after every load.
    bool tempFileLeft() const { return QFile::exists(folder.file("pic.tmp")); }
};

} // namespace

TEST_F(PictureFiles, ScrambledFramePictureLoadsAsTheStoredPicture)
{
    const QByteArray jpeg = test::encodedPicture(samplePicture(), "JPEG");
    const QByteArray scrambled = scrambleFramePicture(jpeg);
    // Scrambling adds the marker lqm, keeps bytes 0 to 9, stores bytes 10 to 100 as 255 minus
    // each, and copies the rest, so the result is 3 bytes longer; at 366 the offsets differ by
    // those 3 bytes.
    ASSERT_EQ(scrambled.size(), jpeg.size() + 3);
    EXPECT_EQ(scrambled.left(3), "lqm");
    EXPECT_EQ(scrambled.mid(3, 10), jpeg.left(10));
    EXPECT_EQ(scrambled.mid(104), jpeg.mid(101));
    for (int i = 10; i <= 100; ++i)
        ASSERT_EQ(uchar(scrambled[3 + i]), uchar(255 - uchar(jpeg[i])));
    EXPECT_EQ(unscrambleFramePicture(scrambled), jpeg);

    writeFile(path("frame.jpg"), scrambled);
    QImage loaded, expected;
    ASSERT_TRUE(LoadFramePicture(loaded, path("frame.jpg")));
    ASSERT_TRUE(expected.loadFromData(jpeg));
    // JPEG is lossy, so the loaded frame is compared with the same bytes decoded directly, not
    // with samplePicture.
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(tempFileLeft());

    // Plain pictures load directly; capital marker letters are no marker.
    writeFile(path("plain.png"), test::encodedPicture(samplePicture(), "PNG"));
    ASSERT_TRUE(LoadFramePicture(loaded, path("plain.png")));
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), samplePicture());
    // With LQM in front, the file is neither a marked file nor a readable picture, so the load
    // fails and the sentinel stays.
    writeFile(path("capital.jpg"), "LQM" + scrambled.mid(3));
    loaded = sentinel();
    EXPECT_FALSE(LoadFramePicture(loaded, path("capital.jpg")));
    EXPECT_EQ(loaded, sentinel());
}

TEST_F(PictureFiles, BitmapWithAReplacedSignatureLoadsLikeTheOriginal)
{
    const QByteArray bmp = test::encodedPicture(samplePicture(), "BMP");
    QByteArray resigned = bmp;
    // Bytes 0 and 1 hold the BM signature; LoadBitmapFile must decode the file even when they read
    // XQ.
    resigned[0] = 'X';
    resigned[1] = 'Q';
    writeFile(path("resigned.bmp"), resigned);
    writeFile(path("normal.bmp"), bmp);
    for (const char *name : {"resigned.bmp", "normal.bmp"}) {
        QImage loaded;
        ASSERT_TRUE(LoadBitmapFile(loaded, path(name))) << name;
        EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), samplePicture()) << name;
        EXPECT_FALSE(tempFileLeft()) << name;
    }
}

TEST_F(PictureFiles, BadFilesFailCleanlyAndKeepTheTarget)
{
    const QByteArray bmp = test::encodedPicture(samplePicture(), "BMP");
    QByteArray oversized = bmp;
    // Width and height sit at offsets 18 and 22 of the header; a million by a million claims far
    // more pixels than the file holds.
    qToLittleEndian<qint32>(1000000, oversized.data() + 18); // width
    qToLittleEndian<qint32>(1000000, oversized.data() + 22); // height
    QByteArray random(5000, '\0');
    // The fixed seed makes the random bytes the same on every run.
    QRandomGenerator generator(7);
    for (char &b : random)
        b = char(generator.bounded(256));
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated", bmp.left(bmp.size() / 2)},
        {"header only", bmp.left(20)},
        {"oversized", oversized},
        {"random", random},
        {"short scrambled", "lqm" + QByteArray(80, '\x11')},
        {"scrambled garbage", "lqm" + random},
        // 178956971 x 24 bits wraps to 8 in 32-bit arithmetic: a row of 4
        // bytes that the file seems to hold.
        {"row length past 32 bits", [&] {
             QByteArray wide = bmp;
             qToLittleEndian<qint32>(178956971, wide.data() + 18);
             qToLittleEndian<qint32>(1, wide.data() + 22);
             return wide;
         }()},
    };
    using Loader = bool (*)(QImage &, const QString &, QString *);
    for (Loader load : {Loader(LoadFramePicture), Loader(LoadBitmapFile)}) {
        for (const auto &c : cases) {
            writeFile(path("bad"), c.bytes);
            QImage target = sentinel();
            QString error;
            // Each case must fail with a message, keep the sentinel, and leave no temporary file,
            // under both loaders.
            EXPECT_FALSE(load(target, path("bad"), &error)) << c.name;
            EXPECT_FALSE(error.isEmpty()) << c.name;
            EXPECT_EQ(target, sentinel()) << c.name;
            EXPECT_FALSE(tempFileLeft()) << c.name;
        }
        QImage target = sentinel();
        // A null error pointer is accepted, and a missing file fails as well.
        EXPECT_FALSE(load(target, path("missing.bmp"), nullptr));
        EXPECT_EQ(target, sentinel());
    }
    for (const auto &c : cases) {
        writeFile(path("bad"), c.bytes);
        ClsDIB target;
        ASSERT_TRUE(target.Create(2, 2, 24, true));
        QString error;
        // On every bad file LoadFrameDIB must fail with a message and keep the 2 x 2 surface.
        EXPECT_FALSE(LoadFrameDIB(target, path("bad"), &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(target.Width(), 2) << c.name;
    }
}

// Shots as the studio writes them (24 bits, bottom row first, rows padded to
// four bytes) are taken from their rows, every other picture through the
// picture loader; the surface is the one DIBFromPicture() makes of the loaded
// picture either way.
TEST_F(PictureFiles, FrameSurfaceIsTheLoadedPictureAsASurface)
{
    QImage picture(37, 23, QImage::Format_RGB32); // rows of 111 bytes and 1 filler byte
    QRandomGenerator random(11);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, random.generate() | 0xff000000u);
    const QByteArray bmp = test::encodedPicture(picture, "BMP");
    // 54 header bytes plus 23 rows of 112 bytes each.
    ASSERT_EQ(bmp.size(), 54 + 112 * 23);
    QByteArray dirtyFiller = bmp;
    for (int r = 0; r < 23; ++r)
        dirtyFiller[54 + 112 * r + 111] = '\xab';
    QByteArray topDown = bmp.left(54);
    // A negative height marks a top-down bitmap, so the rows are appended from the last stored row
    // back to describe the same picture.
    qToLittleEndian<qint32>(-23, topDown.data() + 22);
    for (int r = 22; r >= 0; --r)
        topDown += bmp.mid(54 + 112 * r, 112);
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"24-bit bitmap", bmp},
        {"filler bytes not 0", dirtyFiller},
        {"scrambled bitmap", scrambleFramePicture(bmp)},
        {"top row first", topDown},
        {"8-bit bitmap", test::encodedPicture(picture.convertToFormat(QImage::Format_Indexed8), "BMP")},
        {"PNG", test::encodedPicture(picture, "PNG")},
        {"scrambled JPEG", scrambleFramePicture(test::encodedPicture(picture, "JPEG"))},
    };
    for (const auto &f : files) {
        writeFile(path("shot"), f.bytes);
        ClsDIB surface;
        ASSERT_TRUE(LoadFrameDIB(surface, path("shot"))) << f.name;
        QImage loaded;
        ClsDIB expected;
        // The expected surface is built separately: the file is loaded as a picture, then turned
        // into a 24-bit surface.
        ASSERT_TRUE(LoadFramePicture(loaded, path("shot")) && DIBFromPicture(expected, QString(), loaded, true, 24));
        ASSERT_EQ(surface.Width(), expected.Width()) << f.name;
        ASSERT_EQ(surface.Height(), expected.Height()) << f.name;
        EXPECT_EQ(surface.ColorBit(), 24) << f.name;
        // Whole buffers are compared, filler included, so both paths must produce identical
        // padding bytes.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(surface.DataPtr()), surface.DataSize()),
                  QByteArray(reinterpret_cast<const char *>(expected.DataPtr()), expected.DataSize()))
            << f.name;
    }
}

// Shots are read whole: a file far larger than any shot is refused before
// it is read, with the surface as it was, while frame pictures of that size
// still load.
TEST_F(PictureFiles, AShotLargerThanAnyShotIsRefused)
{
    // 1800 x 1700 x 3 bytes is 9180000, plus the 54-byte header, above MaxShotFileBytes.
    QImage picture(1800, 1700, QImage::Format_RGB32); // 9.2 MB as a 24-bit bitmap
    picture.fill(Qt::darkCyan);
    const QByteArray bmp = test::encodedPicture(picture, "BMP");
    ASSERT_GT(bmp.size(), MaxShotFileBytes);
    writeFile(path("huge"), bmp);
    ClsDIB surface;
    ASSERT_TRUE(surface.Create(2, 2, 24, true));
    QString error;
    EXPECT_FALSE(LoadFrameDIB(surface, path("huge"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("larger than 8 MB"))) << error.toStdString();
    EXPECT_EQ(surface.Width(), 2);
    QImage shown(2, 2, QImage::Format_RGB32); // the preview's and the editor's reader
    // LoadShotPicture applies the same limit and keeps the 2 x 2 picture, while LoadFramePicture
    // still loads the file.
    EXPECT_FALSE(LoadShotPicture(shown, path("huge")));
    EXPECT_EQ(shown.width(), 2);
    QImage frame;
    EXPECT_TRUE(LoadFramePicture(frame, path("huge")));

    // 1600 x 1200 x 3 is 5760000 bytes plus the header, under the limit, so both shot readers
    // succeed and replace their 2 x 2 targets.
    writeFile(path("shot"), test::encodedPicture(picture.copy(0, 0, 1600, 1200), "BMP")); // 5.8 MB
    EXPECT_TRUE(LoadFrameDIB(surface, path("shot")));
    EXPECT_EQ(surface.Width(), 1600);
    EXPECT_TRUE(LoadShotPicture(shown, path("shot")));
    EXPECT_EQ(shown.width(), 1600);
}

TEST(Save256ColorBitmap, WritesTheFixedPaletteLayout)
{
    QImage picture(3, 2, QImage::Format_RGB32);
    const QRgb top[3] = {qRgb(255, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)};
    const QRgb bottom[3] = {qRgb(16, 17, 32), qRgb(224, 96, 191), qRgb(100, 200, 192)};
    for (int x = 0; x < 3; ++x) {
        picture.setPixel(x, 0, top[x]);
        picture.setPixel(x, 1, bottom[x]);
    }
    // 54 header bytes + 1024 table bytes + 2 rows of 3 one-byte pixels padded to 4 gives 1086.
    const QByteArray b = bitmap256Bytes(picture);
    ASSERT_EQ(b.size(), 1086);
    EXPECT_EQ(b.left(2), "BM");
    EXPECT_EQ(qFromLittleEndian<quint32>(b.constData() + 2), 1086u);
    EXPECT_EQ(qFromLittleEndian<quint32>(b.constData() + 10), 1078u);
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 28), 8);
    EXPECT_EQ(qFromLittleEndian<quint32>(b.constData() + 34), 8u);
    // Entry 32r + 4g + b is blue, green, red, 0.
    EXPECT_EQ(b.mid(54 + 4 * 224, 4), QByteArray("\x00\x00\xff\x00", 4));
    EXPECT_EQ(b.mid(54 + 4 * 255, 4), QByteArray("\xff\xff\xff\x00", 4));
    // 0b011'101'10 splits into red 3, green 5 and blue 2; that entry holds blue 0x80, green 0xa0,
    // red 0x60.
    EXPECT_EQ(b.mid(54 + 4 * 0b011'101'10, 4), QByteArray("\x80\xa0\x60\x00", 4));
    // Bottom row first, each padded to 4 bytes. Per channel the nearest
    // level; exactly halfway goes down: 16 -> 0, 32 (blue) -> 0, 96 (blue) -> 64.
    //   (16, 17, 32) -> r0 g1 b0 = 4; (224, 96, 191) -> r7 g3 b2 = 238;
    //   (100, 200, 192) -> r3 g6 b3 = 123.
    EXPECT_EQ(b.mid(1078), QByteArray("\x04\xee\x7b\x00\xe0\xff\x00\x00", 8));
}

TEST(Save256ColorBitmap, WritesWholeFilesOrNothing)
{
    QTemporaryDir dir;
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // 0 means success; 640 x 480 one-byte pixels (rows already a multiple of four) plus 1078
    // header and table bytes gives 308278.
    ASSERT_EQ(Save256ColorBitmap(picture, dir.filePath("mask.bmp")), 0);
    EXPECT_EQ(QFileInfo(dir.filePath("mask.bmp")).size(), 308278);
    QImage back;
    ASSERT_TRUE(loadPicture(back, dir.filePath("mask.bmp")));
    EXPECT_EQ(back.size(), picture.size());

    // A null picture gives a nonzero result and creates no file, and an unreachable folder fails
    // too.
    EXPECT_NE(Save256ColorBitmap(QImage(), dir.filePath("null.bmp")), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("null.bmp")));
    EXPECT_NE(Save256ColorBitmap(picture, dir.filePath("no/such/folder.bmp")), 0);
}

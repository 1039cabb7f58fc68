/*
 * Tests the frame mask and thumbnail makers against fixture pictures written into a fresh
 * temporary folder for each test. MakeFrameMask is checked for which colours become black window
 * pixels in its 640 x 480 indexed mask, for its per-column progress reports, for scaling pictures
 * of any size, and for failing on a null picture or an unwritable path. MakeFrameThumbnail is run
 * over several storage forms of one frame, and, together with loadFrameFile, over empty or damaged
 * files, which must fail and leave no thumbnail behind.
 */
#include "frames/framelibrary.h"
#include "imaging/picturefiles.h"
#include "fixtures.h"
#include "testsupport.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using xq::test::encodedPicture;
using xq::test::writeFixture;

// Flags a mask that is not stored as an 8-bit palette picture, but returns it anyway so the
// caller's pixel checks still run.
QImage readMask(const QString &path)
{
    QImage mask(path);
    EXPECT_EQ(mask.format(), QImage::Format_Indexed8) << path.toStdString();
    return mask;
}

class FrameMaker : public ::testing::Test {
protected:
    xq::test::TempProgramFolder program; // the loaders keep their scratch file here
    QTemporaryDir dir;
    // Path of a named file inside this test's temporary folder, which is removed along with the
    // fixture.
    QString file(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
};

TEST_F(FrameMaker, MaskMakesOnlyWhiteAndNearWhiteTransparent)
{
    // Each fixture pixel becomes a 160 x 160 block of the 640 x 480 mask.
    const QRgb colours[3][4] = {
        {qRgb(255, 255, 255), qRgb(255, 252, 255), qRgb(255, 253, 255), qRgb(254, 255, 255)},
        {qRgb(255, 255, 254), qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(255, 251, 255)},
        {qRgb(128, 128, 128), qRgb(255, 255, 255), qRgb(252, 255, 252), qRgb(255, 252, 255)},
    };
    QImage picture(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, colours[y][x]);

    std::vector<int> reports;
    ASSERT_TRUE(xq::MakeFrameMask(picture, file("mabc.bmp"), [&](int column) { reports.push_back(column); }));

    // 14-byte file header, 40-byte info header and a 256-entry palette of 4 bytes each make 1078
    // bytes; 640 x 480 one-byte pixels add 307200, and those rows need no padding, so the total is
    // 308278.
    EXPECT_EQ(QFileInfo(file("mabc.bmp")).size(), 308278);
    const QImage mask = readMask(file("mabc.bmp"));
    ASSERT_EQ(mask.size(), QSize(640, 480));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const QRgb c = colours[y][x];
            // Only these two exact colours are windows; the other near-whites in the table, such
            // as 255,253,255, 254,255,255 and 255,251,255, must come out as white, opaque pixels.
            const bool window = c == qRgb(255, 255, 255) || c == qRgb(255, 252, 255);
            // Checking the first and last pixel of each block makes an off-by-one in the scaling
            // show at a block edge.
            for (QPoint at : {QPoint(x * 160, y * 160), QPoint(x * 160 + 159, y * 160 + 159)})
                EXPECT_EQ(mask.pixel(at), window ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                    << "fixture pixel " << x << "," << y;
        }

    // One report per column in order, then one more when all are done.
    ASSERT_EQ(reports.size(), 641u);
    // Values 0 to 639 are the columns and the final 640 is the completion report.
    for (int i = 0; i <= 640; ++i)
        EXPECT_EQ(reports[size_t(i)], i);
}

TEST_F(FrameMaker, MaskOfAFullSizePictureKeepsEveryPixel)
{
    // At 640 x 480 no scaling happens, so each window pixel, including the far corner at 639,479,
    // stays a single pixel and exactly three mask pixels are black.
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(qRgb(30, 160, 90));
    picture.setPixel(0, 0, qRgb(255, 255, 255));
    picture.setPixel(639, 479, qRgb(255, 252, 255));
    picture.setPixel(320, 240, qRgb(255, 255, 255));
    ASSERT_TRUE(xq::MakeFrameMask(picture, file("m.bmp")));
    const QImage mask = readMask(file("m.bmp"));
    int black = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            black += mask.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_EQ(black, 3);
    EXPECT_EQ(mask.pixel(639, 479), qRgb(0, 0, 0));
    EXPECT_EQ(mask.pixel(320, 240), qRgb(0, 0, 0));
}

TEST_F(FrameMaker, UniformFramesGiveUniformMasks)
{
    // A 100 x 50 picture must still give a full 640 x 480 mask: all black for an all-white frame,
    // all white for a coloured one.
    for (const auto &[colour, expected] : {std::pair{qRgb(255, 255, 255), qRgb(0, 0, 0)},
                                           std::pair{qRgb(200, 30, 60), qRgb(255, 255, 255)}}) {
        QImage picture(100, 50, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(xq::MakeFrameMask(picture, file("u.bmp")));
        const QImage mask = readMask(file("u.bmp"));
        QImage uniform(640, 480, QImage::Format_RGB32);
        uniform.fill(expected);
        // The mask is indexed, so it is converted to RGB32 to share the format of the picture it
        // is compared with.
        EXPECT_EQ(mask.convertToFormat(QImage::Format_RGB32), uniform);
    }
}

TEST_F(FrameMaker, MaskFailsCleanly)
{
    QString error;
    // A null picture must fail with a message and create no file at all.
    EXPECT_FALSE(xq::MakeFrameMask(QImage(), file("null.bmp"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(file("null.bmp")));

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    error.clear();
    // A folder that does not exist makes the save fail, and that failure must also be reported
    // through the message.
    EXPECT_FALSE(xq::MakeFrameMask(picture, file("no/such/folder/m.bmp"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Every way a frame can be stored gives the same 84 x 64 bitmap thumbnail.
TEST_F(FrameMaker, ThumbnailsAreBitmapsWhateverTheFrameAndExtension)
{
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(qRgb(40, 90, 200));
    const QByteArray jpeg = encodedPicture(frame, "jpeg");
    QByteArray resigned = encodedPicture(frame, "bmp");
    // The first two bytes of a bitmap are its signature; overwriting them tests that a frame still
    // loads when that signature is wrong.
    resigned[0] = 'X';
    resigned[1] = 'Q';
    writeFixture(file("plain.jpg"), jpeg);
    // The scrambled bytes are stored under a .jpg name, so the loader must undo the scrambling
    // before decoding.
    writeFixture(file("scrambled.jpg"), xq::scrambleFramePicture(jpeg));
    writeFixture(file("resigned.bmp"), resigned);
    writeFixture(file("Upper.BMP"), encodedPicture(frame, "bmp"));

    for (const char *name : {"plain.jpg", "scrambled.jpg", "resigned.bmp", "Upper.BMP"}) {
        SCOPED_TRACE(name);
        const QString frameFile = file(name);
        // For a .jpg frame the list thumbnail keeps the .jpg ending, yet its content must still be
        // a bitmap, which is why the reader below decides the format from the bytes.
        for (const QString &thumbnail : {xq::listThumbnailPath(frameFile), xq::pickThumbnailPath(frameFile)}) {
            QString error;
            ASSERT_TRUE(xq::MakeFrameThumbnail(thumbnail, frameFile, &error)) << error.toStdString();
            QImageReader reader(thumbnail);
            reader.setDecideFormatFromContent(true);
            EXPECT_EQ(reader.format(), "bmp");
            const QImage image = reader.read();
            EXPECT_EQ(image.size(), QSize(84, 64));
            // The centre is sampled with a tolerance of 4 to allow for JPEG loss and scaling.
            const QColor centre = image.pixelColor(42, 32);
            EXPECT_NEAR(centre.blue(), 200, 4);
            EXPECT_NEAR(centre.red(), 40, 4);
        }
    }
    // The loaders' scratch file in the program folder must be gone once every frame has been
    // handled.
    EXPECT_FALSE(QFile::exists(program.file("pic.tmp")));
}

TEST_F(FrameMaker, BadFramesFailWithoutWritingAnything)
{
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(qRgb(200, 120, 40));
    const QByteArray jpeg = encodedPicture(frame, "jpeg");
    const QByteArray bmp = encodedPicture(frame, "bmp");
    // A fixed, repeatable byte pattern that is no real picture.
    QByteArray random(5000, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);

    // Empty files, truncated headers, bytes placed before a JPEG start and truncated scrambled
    // data must all be refused.
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"empty.jpg", {}},
        {"empty.bmp", {}},
        {"random.jpg", random},
        {"random.bmp", random},
        {"header.jpg", jpeg.left(20)},
        {"header.bmp", bmp.left(30)},
        {"marker.jpg", QByteArray("lqm") + jpeg.left(40)},
        {"scrambledheader.jpg", xq::scrambleFramePicture(jpeg).left(120)},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeFixture(file(name), bytes);
        QImage picture;
        QString error;
        // A failed load must leave the output picture null instead of partly filled.
        EXPECT_FALSE(xq::loadFrameFile(picture, file(name), &error));
        EXPECT_TRUE(picture.isNull());
        EXPECT_FALSE(xq::MakeFrameThumbnail(file("thumb.bmp"), file(name), &error));
        EXPECT_FALSE(error.isEmpty());
        // The same thumb.bmp name is reused for every case, so a file left behind by any case
        // would also fail the checks of every later case.
        EXPECT_FALSE(QFile::exists(file("thumb.bmp")));
    }
    // A missing frame is no different.
    QString error;
    EXPECT_FALSE(xq::MakeFrameThumbnail(file("thumb.bmp"), file("missing.jpg"), &error));
    EXPECT_FALSE(QFile::exists(file("thumb.bmp")));
}

} // namespace

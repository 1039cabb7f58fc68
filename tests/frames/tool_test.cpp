/*
 * Runs the xqtool command-line program as a child process against scratch frame libraries and
 * checks its output, exit codes and the files it leaves. The `xqtool` helper points XQPAI_HOME at
 * the fixture's temporary home, so each run sees only that home. The prepare, mask, thumb and
 * region commands are compared with the in-process loaders and `SetMaskRegion`, so the tool and
 * the library must agree. A separate test loads every frame the build ships and checks its size
 * and that it has a white window.
 */
#include "frames/framelibrary.h"
#include "frames/maskregion.h"
#include "imaging/picturefiles.h"
#include "fixtures.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using xq::test::ToolRun;

// Inherits the whole system environment and overrides only XQPAI_HOME, then lets runXqtool start
// the process and collect exit code, stdout and stderr into a ToolRun.
ToolRun xqtool(const QStringList &args, const QString &home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XQPAI_HOME"), home);
    process.setProcessEnvironment(env);
    return xq::test::runXqtool(process, args);
}

// A green frame with a white window at (100, 80), 200 x 150.
QByteArray frameFile(const char *format)
{
    // 640 x 480 is the same size the shipped-frame test requires of real frames.
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(qRgb(40, 150, 70));
    for (int y = 80; y < 230; ++y)
        for (int x = 100; x < 300; ++x)
            frame.setPixel(x, y, qRgb(255, 255, 255));
    return xq::test::encodedPicture(frame, format);
}

using xq::test::writeFixture;

class FrameTool : public ::testing::Test {
protected:
    xq::test::TempProgramFolder program; // scratch files of the loaders in this process
    QTemporaryDir home;                  // ... and in xqtool
    QString path(const QString &relative) const { return home.filePath(relative); }
};

TEST_F(FrameTool, PrepareMakesEachMissingCompanionOnce)
{
    // A bitmap whose first two bytes no longer read "BM", so the frame cannot be recognised by its
    // usual signature.
    QByteArray resigned = frameFile("bmp");
    resigned[0] = 'Z';
    resigned[1] = 'Z';
    writeFixture(path("bkg/甲/a.jpg"), frameFile("jpeg"));
    writeFixture(path("bkg/甲/b.jpg"), xq::scrambleFramePicture(frameFile("jpeg")));
    writeFixture(path("bkg/乙/c.bmp"), resigned);
    writeFixture(path("bkg/乙/zero.jpg"), {});
    // Content that is not an image; like zero.jpg and loose.jpg it must yield no companion, yet
    // the run must still exit 0.
    writeFixture(path("bkg/乙/mnote.jpg"), "not a frame");
    // Lies directly in bkg rather than in a category folder, so prepare gives it no companion.
    writeFixture(path("bkg/loose.jpg"), frameFile("jpeg"));

    ToolRun run = xqtool({"prepare", path("bkg")}, home.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "made 8\n"); // two thumbnails and a mask each, one thumbnail fewer for c.bmp
    for (const char *made : {"甲/sa.jpg", "甲/sa.bmp", "甲/ma.bmp", "甲/sb.jpg", "甲/sb.bmp", "甲/mb.bmp",
                             "乙/sc.bmp", "乙/mc.bmp"})
        EXPECT_TRUE(QFile::exists(path("bkg/") + QString::fromUtf8(made))) << made;
    // The empty frame file is gone after prepare, while the unreadable mnote.jpg is merely
    // skipped.
    EXPECT_FALSE(QFile::exists(path("bkg/乙/zero.jpg")));
    EXPECT_FALSE(QFile::exists(path("bkg/sloose.jpg")));

    // Existing companions are kept, so a second pass over an unchanged library makes nothing.
    run = xqtool({"prepare", path("bkg")}, home.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.toStdString(), "made 0\n");

    // Companions are caches: a deleted one is made again, and only that one.
    QFile::remove(path("bkg/甲/mb.bmp"));
    run = xqtool({"prepare", path("bkg")}, home.path());
    EXPECT_EQ(run.out.toStdString(), "made 1\n");
    EXPECT_TRUE(QFile::exists(path("bkg/甲/mb.bmp")));

    // The region of a mask is printed as the library cuts it; the bitmap
    // frame keeps its exact window: all but it, in four bands of rectangles.
    for (const char *mask : {"bkg/甲/ma.bmp", "bkg/甲/mb.bmp", "bkg/乙/mc.bmp"}) {
        SCOPED_TRACE(mask);
        QImage picture;
        ASSERT_TRUE(xq::loadFrameFile(picture, path(QString::fromUtf8(mask))));
        // The expected output is computed in-process from the same mask file, so the tool must cut
        // the region exactly as the library does.
        const QRegion region = xq::SetMaskRegion(picture, 0);
        const QRect box = region.boundingRect();
        run = xqtool({"region", path(QString::fromUtf8(mask))}, home.path());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), QStringLiteral("rects %1\nbounds %2 %3 %4 %5\n")
                                             .arg(region.rectCount())
                                             .arg(box.x())
                                             .arg(box.y())
                                             .arg(box.width())
                                             .arg(box.height())
                                             .toStdString());
    }
    // After the loop, run holds the output for mc.bmp. Its window 100..299 x 80..229 leaves four
    // bands: 640x80 above, 100x150 to the left, 340x150 to the right and 640x250 below.
    EXPECT_EQ(run.out.toStdString(), "rects 4\nbounds 0 0 640 480\n");
    EXPECT_FALSE(QFile::exists(path("pic.tmp")));
}

TEST_F(FrameTool, MaskAndThumbOfOneFrame)
{
    writeFixture(path("c.bmp"), frameFile("bmp"));
    ToolRun run = xqtool({"mask", path("c.bmp"), path("out.bmp")}, home.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QImage mask;
    ASSERT_TRUE(xq::LoadBitmapFile(mask, path("out.bmp")));
    // The white window becomes the hole: the mask region is the full frame minus the 200 x 150
    // window.
    EXPECT_EQ(xq::SetMaskRegion(mask, 0), QRegion(0, 0, 640, 480) - QRegion(100, 80, 200, 150));

    run = xqtool({"thumb", path("c.bmp"), path("thumb.jpg")}, home.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The file is read as a bitmap despite its .jpg name, so thumb writes bitmap data whatever the
    // extension.
    EXPECT_EQ(QImage(path("thumb.jpg"), "bmp").size(), QSize(84, 64));
}

TEST_F(FrameTool, BadArgumentsAndInputsFailWithoutOutput)
{
    // 300 identical bytes that form no picture.
    writeFixture(path("random.jpg"), QByteArray(300, '\x5a'));
    writeFixture(path("rgb.bmp"), frameFile("bmp"));
    // Exit code 2 marks a usage error and 1 a failed input; message only has to be contained in
    // stderr.
    const struct {
        QStringList args;
        int exitCode;
        const char *message;
    } cases[] = {
        {{"mask", path("random.jpg")}, 2, "usage: xqtool mask FRAME OUT"},
        {{"thumb"}, 2, "usage: xqtool thumb FRAME OUT"},
        {{"prepare"}, 2, "usage: xqtool prepare BKG"},
        {{"region", "a", "b"}, 2, "usage: xqtool region MASK"},
        {{"mask", path("random.jpg"), path("out.bmp")}, 1, "xqtool: "},
        {{"mask", path("missing.jpg"), path("out.bmp")}, 1, "xqtool: "},
        {{"thumb", path("random.jpg"), path("out.bmp")}, 1, "xqtool: "},
        {{"region", path("rgb.bmp")}, 1, "not a 256-colour picture"},
        {{"region", path("random.jpg")}, 1, "xqtool: "},
        {{"prepare", path("nothing")}, 1, "not a folder"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = xqtool(c.args, home.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        // No failure, whether usage or input, may print to stdout or leave a partial out.bmp.
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(QFile::exists(path("out.bmp")));
    }
}

// The frames the build ships use every way of storing a frame, and each of
// them has a window.
TEST(ShippedFrames, EveryFrameLoadsWithAWindow)
{
    xq::test::TempProgramFolder program;
    const QString root = xq::test::builtAppFolder() + QStringLiteral("/bkg");
    const QStringList categories = xq::frameCategories(root);
    EXPECT_GE(categories.size(), 4);
    qsizetype largest = 0;
    bool scrambled = false, resigned = false;
    for (const QString &category : categories) {
        const QString folder = root + QLatin1Char('/') + category + QLatin1Char('/');
        const QStringList frames = xq::listFrames(folder);
        largest = qMax(largest, frames.size());
        for (const QString &name : frames) {
            SCOPED_TRACE((category + QLatin1Char('/') + name).toStdString());
            QFile file(folder + name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray head = file.read(3);
            // Records whether at least one shipped frame starts with the scrambled header, and at
            // least one .bmp lacks the BM signature; both must occur somewhere in the library.
            scrambled |= head == "lqm";
            resigned |= name.endsWith(QLatin1String("bmp"), Qt::CaseInsensitive) && !head.startsWith("BM");

            QImage picture;
            ASSERT_TRUE(xq::loadFrameFile(picture, folder + name));
            ASSERT_EQ(picture.size(), QSize(640, 480));
            const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
            int window = 0;
            // Samples every fourth pixel both ways, 160 x 120 = 19200 samples; the threshold
            // 640*480/16/5 = 3840 requires more than a fifth of them to be white.
            for (int y = 0; y < rgb.height(); y += 4)
                for (int x = 0; x < rgb.width(); x += 4)
                    window += rgb.pixel(x, y) == qRgb(255, 255, 255);
            EXPECT_GT(window, 640 * 480 / 16 / 5);
        }
    }
    EXPECT_GE(largest, 43); // one category fills more than a grid page
    EXPECT_TRUE(scrambled);
    EXPECT_TRUE(resigned);
}

// The listing shows categories and frames in name order with the companions
// each has, leaves out a category that links out of the library, changes
// nothing on disk, and refuses a folder without a frame library.
TEST_F(FrameTool, FramesListsTheLibraryAndItsCompanions)
{
    writeFixture(path("bkg/甲/b.bmp"), frameFile("bmp"));
    writeFixture(path("bkg/甲/a.jpg"), frameFile("jpeg"));
    writeFixture(path("bkg/乙/c.jpg"), frameFile("jpeg"));
    writeFixture(path("outside/d.jpg"), frameFile("jpeg"));
    // A category that is a symbolic link out of bkg; the listing must skip it and leave its target
    // untouched.
    ASSERT_TRUE(QFile::link(path("outside"), path("bkg/丙")));
    ASSERT_EQ(xqtool({"prepare", path("bkg")}, home.path()).exitCode, 0);
    // Added after prepare, so the empty file is neither listed nor deleted by the read-only frames
    // command.
    writeFixture(path("bkg/甲/empty.jpg"), QByteArray());
    // Removing ma.bmp and sa.jpg shows up as "mask no" and "thumbnail no" for a.jpg, while sa.bmp
    // still counts as "pick yes".
    QFile::remove(path("bkg/甲/ma.bmp"));
    QFile::remove(path("bkg/甲/sa.jpg"));

    const ToolRun run = xqtool({"frames", home.path()}, home.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("乙\n"
                                      "  c.jpg  thumbnail yes  pick yes  mask yes\n"
                                      "甲\n"
                                      "  a.jpg  thumbnail no  pick yes  mask no\n"
                                      "  b.bmp  thumbnail yes  pick yes  mask yes\n"));
    EXPECT_EQ(xq::test::folderEntries(path("outside")), QStringList{"d.jpg"});
    EXPECT_TRUE(QFile::exists(path("bkg/甲/empty.jpg")));
    // With no folder argument the listing uses the home given through XQPAI_HOME, here the same
    // folder.
    EXPECT_EQ(xqtool({"frames"}, home.path()).out, run.out); // the program folder by default

    const ToolRun nowhere = xqtool({"frames", path("nothing")}, home.path());
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_TRUE(nowhere.err.contains(QStringLiteral("no frame library")));
    // Two folder arguments is a usage error, exit code 2.
    EXPECT_EQ(xqtool({"frames", "a", "b"}, home.path()).exitCode, 2);
}

} // namespace

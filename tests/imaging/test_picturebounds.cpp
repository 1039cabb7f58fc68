/*
 * Checks that each picture loader, and the scramble command of the tool, turns a file away by its
 * kind and size before reading it. A character device, a named pipe and a 3 GB file each fail with
 * the matching reason in the error text, and the target picture keeps its size.
 */
#include "imaging/picturefiles.h"

#include "testsupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Loader = bool (*)(QImage &, const QString &, QString *);

// Files no loader may read whole: a device that never ends, a pipe that
// would wait for a writer, and a 3 GB file (sparse: it takes no disk).
TEST(PictureBounds, EndlessAndHugeFilesAreRefusedBeforeReading)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.jpg");
    // Reading a named pipe would block until some writer opened it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString huge = dir.filePath("huge.jpg");
    {
        QFile file(huge);
        // qint64 keeps 3 << 30 from overflowing a 32-bit int; resize extends the file without
        // writing data.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(qint64(3) << 30));
    }
    const struct {
        QString path;
        const char *reason;
    } files[] = {{"/dev/zero", "is not a regular file"},
                 {pipe, "is not a regular file"},
                 {huge, "is larger than 256 MB"}};
    const Loader loaders[] = {xq::loadPicture, xq::LoadFramePicture, xq::LoadBitmapFile};
    xq::test::TempProgramFolder program;
    for (const auto &f : files)
        for (Loader load : loaders) {
            SCOPED_TRACE(f.path.toStdString());
            QImage picture(2, 2, QImage::Format_RGB32);
            QString error;
            EXPECT_FALSE(load(picture, f.path, &error));
            EXPECT_TRUE(error.contains(f.reason)) << error.toStdString();
            EXPECT_EQ(picture.size(), QSize(2, 2));
        }

    QProcess tool;
    // The tool must refuse /dev/zero the same way: exit code 1, the reason on standard error, and
    // no output file.
    tool.start(xq::test::builtAppFolder() + "/xqtool", {"scramble", "/dev/zero", dir.filePath("out")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardError().contains("/dev/zero is not a regular file"));
    EXPECT_FALSE(QFile::exists(dir.filePath("out")));
}

} // namespace

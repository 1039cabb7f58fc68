/*
 * Runs the built xqtool as a separate process, with XQPAI_HOME pointing at a temporary program
 * folder, and checks its exit codes, its standard error and the files it leaves. Exit code 2 with
 * a usage line means bad arguments, and 1 with an "xqtool: " message means a failed operation. The
 * resize, scramble, save256 and unscramble commands are chained on one generated picture, and a
 * failing call must leave no output and no hidden file behind.
 */
#include "imaging/picturefiles.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class XqtoolPictures : public testing::Test {
protected:
    xq::test::TempProgramFolder folder;

    QString file(const QString &name) const { return folder.file(name); }

    // Runs the built xqtool with its program folder in the test's folder.
    int run(const QStringList &args)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XQPAI_HOME", folder.path());
        tool.setProcessEnvironment(env);
        tool.start(xq::test::builtAppFolder() + "/xqtool", args);
        EXPECT_TRUE(tool.waitForFinished(60000));
        errorOutput = tool.readAllStandardError();
        // A crash returns -1, which no test expects, so an abnormal end fails the checks rather
        // than passing as some exit code.
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

    void writePicture()
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(qRgb(250, 10, 10));
        ASSERT_TRUE(picture.save(file("in.png")));
    }

    QByteArray errorOutput;
};

} // namespace

TEST_F(XqtoolPictures, BadArgumentsPrintTheUsage)
{
    // Each call breaks the argument rules once: too few or too many arguments, method 5, or a
    // width that is not a number; the usage line must name the subcommand given.
    const QStringList calls[] = {{"resize"},
                                 {"resize", "5", "10", "10", "a", "b"},
                                 {"resize", "2", "ten", "10", "a", "b"},
                                 {"save256", "a"},
                                 {"scramble"},
                                 {"unscramble", "a", "b", "c"}};
    for (const QStringList &args : calls) {
        EXPECT_EQ(run(args), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(errorOutput.contains("usage: xqtool " + args.first().toLatin1())) << errorOutput.toStdString();
    }
}

TEST_F(XqtoolPictures, ResizeSave256AndScrambleWriteTheirFiles)
{
    writePicture();
    ASSERT_EQ(run({"resize", "2", "64", "48", file("in.png"), file("out.bmp")}), 0) << errorOutput.toStdString();
    QImage resized;
    ASSERT_TRUE(resized.load(file("out.bmp")));
    EXPECT_EQ(resized.size(), QSize(64, 48));
    // A flat colour must survive resampling unchanged.
    EXPECT_EQ(resized.pixel(10, 10), qRgb(250, 10, 10));

    // scramble writes an .lqm that save256 and unscramble both read; unscramble must restore
    // in.png byte for byte, and save256 must not leave pic.tmp behind.
    ASSERT_EQ(run({"scramble", file("in.png"), file("in.lqm")}), 0) << errorOutput.toStdString();
    ASSERT_EQ(run({"save256", file("in.lqm"), file("mask.bmp")}), 0) << errorOutput.toStdString();
    EXPECT_EQ(QFileInfo(file("mask.bmp")).size(), 1078 + 40 * 30);
    EXPECT_FALSE(QFile::exists(file("pic.tmp")));
    ASSERT_EQ(run({"unscramble", file("in.lqm"), file("back.png")}), 0) << errorOutput.toStdString();
    QFile original(file("in.png")), back(file("back.png"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), original.readAll());
}

TEST_F(XqtoolPictures, FailuresLeaveNoOutputFile)
{
    writePicture();
    QFile notPicture(file("text.png"));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture");
    notPicture.close();
    // Each call fails a different way: a width of 1, a missing input, a file that is not a
    // picture, a picture where an .lqm is expected, and an output folder that does not exist.
    const QStringList calls[] = {{"resize", "2", "1", "10", file("in.png"), file("out")},
                                 {"resize", "3", "10", "10", file("missing.png"), file("out")},
                                 {"resize", "0", "10", "10", file("text.png"), file("out")},
                                 {"save256", file("text.png"), file("out")},
                                 {"scramble", file("text.png"), file("out")},
                                 {"unscramble", file("in.png"), file("out")},
                                 {"resize", "2", "10", "10", file("in.png"), file("no/folder/out")}};
    for (const QStringList &args : calls) {
        EXPECT_EQ(run(args), 1) << args.join(' ').toStdString();
        EXPECT_TRUE(errorOutput.contains("xqtool: ")) << errorOutput.toStdString();
        EXPECT_FALSE(QFile::exists(file("out"))) << args.join(' ').toStdString();
    }
    // Hidden files are counted too, so no temporary from a failed write may remain.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // in.png, text.png
}

// A size too small and a size too large each get their own reason.
TEST_F(XqtoolPictures, ResizeSaysWhichLimitASizeBreaks)
{
    writePicture();
    ASSERT_EQ(run({"resize", "2", "1", "10", file("in.png"), file("out")}), 1);
    EXPECT_TRUE(errorOutput.contains("at least 2")) << errorOutput.toStdString();
    // 2574 agrees with 30000 * 30000 * 3 = 2,700,000,000 bytes, about 2574.9 MiB, cut to whole
    // megabytes.
    ASSERT_EQ(run({"resize", "0", "30000", "30000", file("in.png"), file("out")}), 1);
    EXPECT_FALSE(errorOutput.contains("at least 2")) << errorOutput.toStdString();
    EXPECT_TRUE(errorOutput.contains("2574 MB")) << errorOutput.toStdString();
    EXPECT_FALSE(QFile::exists(file("out")));
}

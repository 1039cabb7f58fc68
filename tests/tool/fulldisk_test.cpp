/*
 * Checks that xqtool, run as a child process with its home set to a fresh temporary folder,
 * handles an output it cannot finish writing. The FullDisk fixture caps file size, runs a command,
 * and requires exit code 1, the EFBIG message reported once, the previous output untouched and no
 * new folder entries. It then reruns the same command without the cap and requires success with an
 * output bigger than the cap. Other tests cover prepare with leftover zero-length companion files
 * and with an empty folder argument.
 */
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using xq::test::folderEntries;

struct ToolRun {
    int exitCode = -1;
    QString err;
};

class FullDisk : public testing::Test {
protected:
    QTemporaryDir home;
    QString path(const QString &name) const { return home.filePath(name); }

    // xqtool with no file allowed to grow past `limit` bytes (0: no limit).
    ToolRun xqtool(const QStringList &args, qint64 limit = 0)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Gives the tool this test's own temporary folder as its home, so each test runs apart
        // from the others.
        env.insert("XQPAI_HOME", home.path());
        tool.setProcessEnvironment(env);
        if (limit > 0)
            xq::test::limitFileSize(tool, limit);
        tool.start(xq::test::builtAppFolder() + "/xqtool", args);
        EXPECT_TRUE(tool.waitForFinished(120000));
        // A run that did not exit normally reports -1, so a crash can never pass as the expected 0
        // or 1.
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                QString::fromLocal8Bit(tool.readAllStandardError())};
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        // A missing file reads as a marker text, so comparing it with the old contents fails
        // instead of matching by chance.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // A noisy picture: its encodings stay far above a few KiB.
    void writePictures()
    {
        QImage picture(200, 150, QImage::Format_RGB32);
        // The fixed seed 8 makes the noise, and so the encoded sizes, the same on every run.
        QRandomGenerator random(8);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, random.generate() | 0xff000000u);
        ASSERT_TRUE(picture.save(path("in.png")));
        ASSERT_TRUE(picture.save(path("frame.jpg"), "JPEG", 95));
    }

    // Runs `args` with a good old OUT in place under `limit`: it must fail,
    // say why, keep OUT and leave no temporary; without the limit it must
    // succeed with an output larger than the limit.
    void expectFullDiskHandled(const QStringList &args, const QString &out, qint64 limit)
    {
        SCOPED_TRACE(args.join(' ').toStdString());
        write(out, "the good old file");
        // The snapshot is taken after OUT exists, so any temporary left by the failed run shows up
        // as an extra entry.
        const QStringList before = folderEntries(home.path());
        const ToolRun run = xqtool(args, limit);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << run.err.toStdString();
        // Exactly one such line is allowed, so the failure is reported once and not repeated.
        EXPECT_EQ(run.err.count(QStringLiteral("cannot write")), 1) << run.err.toStdString();
        EXPECT_EQ(read(out), "the good old file");
        EXPECT_EQ(folderEntries(home.path()), before);

        const ToolRun roomy = xqtool(args);
        EXPECT_EQ(roomy.exitCode, 0) << roomy.err.toStdString();
        // Proves that the cap, and nothing else, cut the capped run short.
        EXPECT_GT(QFileInfo(path(out)).size(), limit);
    }
};

} // namespace

TEST_F(FullDisk, EveryOutputKindKeepsTheOldFile)
{
    writePictures();
    // Makes, with no cap, the scrambled and encrypted inputs that the unscramble and decrypt cases
    // read.
    ASSERT_EQ(xqtool({"scramble", path("in.png"), path("in.lqm")}).exitCode, 0);
    ASSERT_EQ(xqtool({"aes-encrypt-file", "128", "pass", path("in.png"), path("in.aes")}).exitCode, 0);
    const struct {
        QStringList args;
        QString out;
    } cases[] = {
        {{"scramble", path("in.png"), path("out")}, "out"},
        {{"unscramble", path("in.lqm"), path("out.png")}, "out.png"},
        {{"save256", path("in.png"), path("out.bmp")}, "out.bmp"},
        {{"resize", "2", "64", "48", path("in.png"), path("out.bmp")}, "out.bmp"},
        {{"thumb", path("frame.jpg"), path("sframe.jpg")}, "sframe.jpg"},
        {{"mask", path("frame.jpg"), path("mframe.bmp")}, "mframe.bmp"},
        {{"aes-encrypt-file", "128", "pass", path("in.png"), path("out.aes")}, "out.aes"},
        {{"aes-decrypt-file", "128", "pass", path("in.aes"), path("out.png")}, "out.png"},
    };
    // A 4096-byte cap lies below every output here, as the roomy run in expectFullDiskHandled
    // checks.
    for (const auto &c : cases)
        expectFullDiskHandled(c.args, c.out, 4096);
}

TEST_F(FullDisk, LargeCipherOutputKeepsTheOldFile)
{
    QByteArray big(12'000'000, '\0');
    // 12,000,000 / 4 = 3,000,000 random 32-bit words fill every byte of the buffer.
    QRandomGenerator(9).fillRange(reinterpret_cast<quint32 *>(big.data()), big.size() / 4);
    write("big", big);
    // The 5,000,000-byte cap is well under the 12,000,000-byte input that has to be encrypted.
    expectFullDiskHandled({"aes-encrypt-file", "256", "pass", path("big"), path("big.aes")}, "big.aes", 5'000'000);
}

// A failed prepare leaves no companion behind, and one of zero length (from
// an older run) is made again rather than trusted.
TEST_F(FullDisk, PrepareRemakesEmptyCompanions)
{
    writePictures();
    ASSERT_TRUE(QDir(home.path()).mkpath("bkg/a"));
    ASSERT_TRUE(QFile::rename(path("frame.jpg"), path("bkg/a/frame.jpg")));
    // Zero-length companions that the roomy run below must replace with real content.
    write("bkg/a/sframe.jpg", {});
    write("bkg/a/sframe.bmp", {});
    write("bkg/a/mframe.bmp", {});

    const ToolRun full = xqtool({"prepare", path("bkg")}, 4096);
    EXPECT_NE(full.exitCode, 0);
    // The same four names remain, so the failed run adds no temporary and removes none of the old
    // companions.
    EXPECT_EQ(folderEntries(path("bkg/a")), (QStringList{"frame.jpg", "mframe.bmp", "sframe.bmp", "sframe.jpg"}));

    const ToolRun roomy = xqtool({"prepare", path("bkg")});
    EXPECT_EQ(roomy.exitCode, 0) << roomy.err.toStdString();
    for (const char *companion : {"bkg/a/sframe.jpg", "bkg/a/sframe.bmp", "bkg/a/mframe.bmp"})
        EXPECT_GT(QFileInfo(path(companion)).size(), 0) << companion;
}

// An empty folder argument is not the current folder.
TEST_F(FullDisk, PrepareRefusesAnEmptyFolder)
{
    QProcess tool;
    // No XQPAI_HOME is set here, and the working folder is the temporary one, so reading "" as the
    // current folder would act on it.
    tool.setWorkingDirectory(home.path());
    tool.start(xq::test::builtAppFolder() + "/xqtool", {"prepare", ""});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 2);
    EXPECT_TRUE(tool.readAllStandardError().contains("usage: xqtool prepare"));
}

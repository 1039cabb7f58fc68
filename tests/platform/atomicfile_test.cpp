/*
 * Tests writing files atomically, in one call through writeFileAtomically or in pieces through
 * AtomicFile and commit, and the size-bounded log. Writes go to a hidden temporary in the target's
 * folder, so the checks list the folder's entries. A write that fails, is abandoned without commit
 * or is killed must keep the old target, and leftovers of killed writers must go at the next write
 * into that folder. Failures must name the file and the system reason and reach the log, and the
 * log must rotate into one older file.
 */
#include "platform/log.h"
#include "platform/paths.h"

#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using xq::test::folderEntries;
using xq::test::runWithFileSizeLimit;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing file reads as "<missing>", unlike any content the tests expect, so a vanished
    // target fails the comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 4096);
    return bytes;
}

// The one-shot writer and the streamed writer (in 4 MB pieces, as cipher
// files are written) of one output.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    return xq::writeFileAtomically(path, bytes, error);
}

bool writeStreamed(const QString &path, const QByteArray &bytes, QString *error)
{
    xq::AtomicFile file(path);
    constexpr qint64 piece = 4000000;
    // A failed piece stops the loop, but commit still runs so it reports failure and errorString
    // carries the reason.
    for (qint64 at = 0; at < bytes.size(); at += piece)
        if (!file.write(bytes.constData() + at, qMin(piece, bytes.size() - at)))
            break;
    const bool written = file.commit();
    *error = file.errorString();
    return written;
}

struct Case {
    const char *name;
    qint64 size;
    qint64 limit;
    bool (*write)(const QString &, const QByteArray &, QString *);
};

// Each limit lies below its size: 10 KiB crosses 4096, and a streamed 12,000,000-byte write passes
// its first 4,000,000-byte piece and breaks the 5,000,000 limit on the second.
const Case cases[] = {
    {"small, whole", 10 * 1024, 4096, writeWhole},
    {"small, streamed", 10 * 1024, 4096, writeStreamed},
    {"large, whole", 12'000'000, 5'000'000, writeWhole},
    {"large, streamed", 12'000'000, 5'000'000, writeStreamed},
};

} // namespace

// A write the disk cannot take fails in the child that attempted it, with the
// reason, the old file as it was and no temporary; the same write with room
// to spare replaces the file whole.
TEST(AtomicFile, AFullDiskKeepsTheOldFileAndLeavesNoTemporary)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath("out.bmp");
        const QByteArray old = "the good old file";
        ASSERT_TRUE(xq::writeFileAtomically(target, old));
        const QByteArray bytes = pattern(c.size);

        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        // The write runs under the limit in a child, so its error text comes back through the pipe
        // and its result through the exit status.
        const int status = runWithFileSizeLimit(c.limit, [&] {
            QString error;
            const bool written = c.write(target, bytes, &error);
            const QByteArray text = error.toUtf8();
            [[maybe_unused]] const ssize_t sent = ::write(pipeEnds[1], text.constData(), text.size());
            return written ? 0 : 1;
        });
        ::close(pipeEnds[1]);
        // Zeroed, and read takes at most 999 bytes, so the text stays NUL-terminated; the write
        // end was closed first, so an empty message ends the read instead of blocking.
        char reason[1000] = {};
        [[maybe_unused]] const ssize_t got = ::read(pipeEnds[0], reason, sizeof reason - 1);
        ::close(pipeEnds[0]);

        EXPECT_EQ(status, 1);
        EXPECT_TRUE(QString::fromUtf8(reason).contains(target)) << reason;
        // EFBIG is the error a write past the process's file size limit gets, so the reason must
        // include the system's text for it.
        EXPECT_TRUE(QString::fromUtf8(reason).contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << reason;
        EXPECT_EQ(readAll(target), old);
        EXPECT_EQ(folderEntries(dir.path()), QStringList{"out.bmp"});

        QString error;
        // Without the limit the same write must replace the file whole and again leave only
        // out.bmp.
        ASSERT_TRUE(c.write(target, bytes, &error)) << error.toStdString();
        EXPECT_TRUE(readAll(target) == bytes);
        EXPECT_EQ(folderEntries(dir.path()), QStringList{"out.bmp"});
    }
}

TEST(AtomicFile, FailuresNameTheFileAndReachTheLog)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("no such folder/out.jpg");
    QString error;
    // The missing folder gives ENOENT; the message must name the full target path, and the log
    // must record it too.
    EXPECT_FALSE(xq::writeFileAtomically(target, "bytes", &error));
    EXPECT_TRUE(error.contains(target)) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << error.toStdString();
    EXPECT_TRUE(readAll(xq::logFilePath()).contains(target.toLocal8Bit()));

    // A directory in the way cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    EXPECT_FALSE(xq::writeFileAtomically(dir.filePath("taken"), "bytes", &error));
    // The failed write leaves nothing beside the directory.
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"taken"});
}

TEST(AtomicFile, AbandonedStreamLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.dat");
    ASSERT_TRUE(xq::writeFileAtomically(target, "old"));
    {
        // Leaving the scope without commit destroys the AtomicFile, which must discard its
        // temporary and keep "old".
        xq::AtomicFile file(target);
        ASSERT_TRUE(file.write(pattern(5000)));
    } // a reader failed part-way: no commit
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"out.dat"});
}

// A writer killed in the middle (a power loss, a kill) leaves its hidden
// temporary; the next write into that folder removes it, while a temporary
// whose writer is still at work stays untouched.
TEST(AtomicFile, TemporariesOfKilledWritersGoAtTheNextWrite)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("1.bmp");
    for (int i = 0; i < 3; ++i) {
        // Each child starts a write and raises SIGKILL, which cannot be caught, so no destructor
        // runs and its temporary stays on disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            xq::AtomicFile file(target);
            [[maybe_unused]] const bool written = file.write(pattern(100000));
            ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    // Each writer removed what the one killed before it left.
    ASSERT_EQ(folderEntries(dir.path()).size(), 1);

    xq::AtomicFile alive(dir.filePath("2.bmp"));
    ASSERT_TRUE(alive.write("still being written"));
    // The live writer's temporary is the only entry holding ".2.bmp."; starting it already removed
    // the temporary of the last killed writer, though that one was for another target.
    const QStringList beingWritten = folderEntries(dir.path()).filter(QStringLiteral(".2.bmp."));
    ASSERT_EQ(beingWritten.size(), 1);
    EXPECT_EQ(folderEntries(dir.path()), beingWritten) << "the killed writers' temporaries went";

    // A write to 1.bmp must leave the live writer's temporary alone while it creates 1.bmp.
    ASSERT_TRUE(xq::writeFileAtomically(target, "shot"));
    EXPECT_EQ(folderEntries(dir.path()), QStringList({beingWritten[0], QStringLiteral("1.bmp")}));
    // commit turns the temporary into 2.bmp holding the written text.
    ASSERT_TRUE(alive.commit());
    EXPECT_EQ(folderEntries(dir.path()), QStringList({QStringLiteral("1.bmp"), QStringLiteral("2.bmp")}));
    EXPECT_EQ(readAll(dir.filePath("2.bmp")), "still being written");
}

TEST(Log, LinesGoToTheStateFolderAndTheFileStaysBounded)
{
    QTemporaryDir state;
    // The old value is kept and restored at the end so later tests see the same environment.
    const QByteArray previous = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    EXPECT_EQ(xq::logFilePath(), state.filePath("xqpai/xqpai.log"));

    // Echo is off so the flood of lines below does not reach standard error.
    xq::echoLogToStandardError(false);
    const QString line = QString(200, QLatin1Char('x'));
    // Three times the limit in 200-character lines forces rotation; the current file and its one
    // older copy must each stay within a margin of the limit, and only those two files may exist.
    for (qint64 written = 0; written < 3 * xq::logFileLimit(); written += line.size())
        xq::logWarning(line);
    xq::logWarning("camera: no such file");
    xq::echoLogToStandardError(true);

    const QByteArray current = readAll(xq::logFilePath());
    EXPECT_TRUE(current.endsWith("camera: no such file\n")) << current.right(100).toStdString();
    EXPECT_LE(current.size(), xq::logFileLimit() + 300);
    EXPECT_LE(QFileInfo(xq::logFilePath() + ".1").size(), xq::logFileLimit() + 300);
    EXPECT_EQ(folderEntries(state.filePath("xqpai")), (QStringList{"xqpai.log", "xqpai.log.1"}));
    qputenv("XDG_STATE_HOME", previous);
}

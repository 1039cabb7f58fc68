#include "platform/regularfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// What may stand where a data file is expected, and what reading it gives:
// only a regular file within the bound is read, and the bound holds for the
// bytes read, whatever size the file reports.
TEST(RegularFile, OnlyRegularFilesWithinTheBoundAreRead)
{
    QTemporaryDir dir;
    const auto path = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    const auto write = [](const QString &file, const QByteArray &bytes, qint64 size) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.resize(size);
    };
    const struct {
        const char *name;
        std::function<bool(const QString &)> make;
        const char *reason; // empty: read
        qint64 size;
    } cases[] = {
        {"plain", [&](const QString &p) { return write(p, "abc", 3); }, "", 3},
        {"empty", [&](const QString &p) { return write(p, "", 0); }, "", 0},
        {"at the bound", [&](const QString &p) { return write(p, "x", 4096); }, "", 4096},
        {"one past", [&](const QString &p) { return write(p, "x", 4097); }, "is larger than 4096 bytes", 0},
        {"2 GB", [&](const QString &p) { return write(p, "x", qint64(2) << 30); }, "is larger than 4096 bytes", 0},
        {"pipe", [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         "is not a regular file", 0},
        {"link to dev-zero", [](const QString &p) { return QFile::link(QStringLiteral("/dev/zero"), p); },
         "is not a regular file", 0},
        {"folder", [](const QString &p) { return QDir().mkdir(p); }, "is not a regular file", 0},
        {"missing", [](const QString &) { return true; }, "cannot open", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name);
        ASSERT_TRUE(c.make(file));
        QByteArray bytes("untouched");
        QString error;
        const bool read = xq::readRegularFile(file, 4096, bytes, &error);
        EXPECT_EQ(read, *c.reason == '\0');
        if (read) {
            EXPECT_EQ(bytes.size(), c.size);
        } else {
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << error.toStdString();
            EXPECT_EQ(bytes, QByteArray("untouched"));
        }
        EXPECT_EQ(xq::isRegularFileOrAbsent(file), read || QString::fromLatin1(c.name) == "missing"
                                                      || QString::fromLatin1(c.reason).contains("larger"));
    }
}

// /proc files report size 0 and yet have content: the reader must go by
// what it reads, both to take it all and to stop at the bound.
TEST(RegularFile, ABoundHoldsForFilesThatReportNoSize)
{
    QByteArray bytes;
    ASSERT_TRUE(xq::readRegularFile(QStringLiteral("/proc/self/maps"), 1 << 20, bytes));
    EXPECT_GT(bytes.size(), 0);
    QString error;
    EXPECT_FALSE(xq::readRegularFile(QStringLiteral("/proc/self/maps"), 16, bytes, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("is larger than 16 bytes"))) << error.toStdString();
}

} // namespace

/*
 * Tests that ConnectCamera keeps large or broken sources in bounds. An oversized virtual camera
 * and a wide PNG arrive scaled down to MaxCaptureSide, the PNG keeping its shape. A missing file,
 * a corrupt file, a huge bitmap header and an unknown source each leave a line in the log. The
 * fixture sets XQPAI_CAMERA before each connection and clears it on teardown. Peak resident memory
 * read from /proc must stay under 500 MB.
 */
#include "capture/capture.h"
#include "logtext.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using namespace xq;
using test::logText;

// The largest resident size this process has had, in MB.
long peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Returns -1 when the status file cannot be read or has no VmHWM line.
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    return -1;
}

// A bitmap header that claims `width` x `height` pixels, without the pixels:
// enough for a reader to learn the size.
QByteArray bitmapHeaderOnly(qint32 width, qint32 height)
{
    QByteArray bytes(54, '\0');
    auto *d = reinterpret_cast<uchar *>(bytes.data());
    d[0] = 'B';
    d[1] = 'M';
    // Pixels start after the 14-byte file header and the 40-byte info header.
    qToLittleEndian<quint32>(54, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(width, d + 18);
    qToLittleEndian<qint32>(height, d + 22);
    // One plane, 24 bits per pixel.
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(24, d + 28);
    // Each row is padded to a multiple of 4 bytes: 10000 × 3 = 30000 already is, so 10000 rows
    // claim 300,000,000 bytes.
    const quint32 pixelBytes = quint32((width * 3 + 3) & ~3) * quint32(height);
    // The file size claims header plus pixels, although only the 54 header bytes exist.
    qToLittleEndian<quint32>(54 + pixelBytes, d + 2);
    qToLittleEndian<quint32>(pixelBytes, d + 34);
    return bytes;
}

class CaptureBounds : public ::testing::Test {
protected:
    ~CaptureBounds() override
    {
        // The widget is released here, before the environment variable is cleared.
        box.reset();
        qunsetenv("XQPAI_CAMERA");
    }
    void connectCamera(const QString &source)
    {
        qputenv("XQPAI_CAMERA", source.toUtf8());
        ConnectCamera(box.get(), state);
    }
    CaptureState state;
    std::unique_ptr<QWidget> box = std::make_unique<QWidget>();
    QTemporaryDir dir;
};

TEST_F(CaptureBounds, AnOversizedTestCameraIsScaledDownAndSaysSo)
{
    connectCamera(QStringLiteral("test:9999x9999"));
    ASSERT_TRUE(state.CameraOnline);
    CaptureStatus status;
    ASSERT_TRUE(state.CapWnd->getStatus(status));
    EXPECT_EQ(QSize(int(status.uiImageWidth), int(status.uiImageHeight)), QSize(MaxCaptureSide, MaxCaptureSide));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.CapWnd->currentFrame().isNull(); }, 15000));
    EXPECT_LE(state.CapWnd->currentFrame().width(), MaxCaptureSide);
    EXPECT_TRUE(logText().contains("the test picture 9999 x 9999 is larger than 4096 x 4096"));
    // Staying under 500 MB shows the 9999 × 9999 picture was never held at full size.
    EXPECT_LT(peakResidentMegabytes(), 500);
}

// A wide picture larger than the maximum but within what may be decoded
// arrives scaled down with its shape kept.
TEST_F(CaptureBounds, ALargePictureIsScaledDownInThePipeline)
{
    QImage wide(6000, 1500, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    ASSERT_TRUE(wide.save(dir.filePath("wide.png")));
    connectCamera(QStringLiteral("file:") + dir.filePath("wide.png"));
    ASSERT_TRUE(state.CameraOnline);
    CaptureStatus status;
    ASSERT_TRUE(state.CapWnd->getStatus(status));
    // 6000 × 1500 scaled to width 4096 gives height 1500 × 4096 / 6000 = 1024.
    EXPECT_EQ(QSize(int(status.uiImageWidth), int(status.uiImageHeight)), QSize(4096, 1024));
}

// Failures that used to show nothing anywhere end up in the log.
TEST_F(CaptureBounds, BrokenCameraSourcesAreLogged)
{
    QFile corrupt(dir.filePath("corrupt.avi"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // 4096 identical bytes, with no valid header at all.
    corrupt.write(QByteArray(4096, '\x5a'));
    corrupt.close();
    QFile huge(dir.filePath("huge.bmp"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(bitmapHeaderOnly(10000, 10000));
    huge.close();

    const struct {
        QString source;
        QByteArray logged;
    } cases[] = {{QStringLiteral("file:") + dir.filePath("missing.avi"), "camera error"},
                 {QStringLiteral("file:") + corrupt.fileName(), "camera error"},
                 {QStringLiteral("file:") + huge.fileName(), "is 10000 x 10000, larger than 8192 x 8192"},
                 {QStringLiteral("nothing-like-a-camera"), "camera: no capture driver 0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        // Each case searches only the log text added after this point.
        const qsizetype before = logText().size();
        connectCamera(c.source);
        EXPECT_TRUE(QTest::qWaitFor([&] { return logText().mid(before).contains(c.logged); }, 15000))
            << logText().mid(before).toStdString();
    }
    EXPECT_LT(peakResidentMegabytes(), 500);
}

} // namespace

// Watching the video sources: the system's device monitor started and
// stopped on a machine without cameras, and the virtual camera's socket,
// which stands in for a camera that is unplugged and plugged back in.
#include "capture/capture.h"
#include "capture/sources.h"
#include "logtext.h"
#include "testcameras.h"
#include "platform/settings.h"

#include <QDir>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTest>
#include <glib.h>
#include <gtest/gtest.h>

namespace xq {
namespace {

constexpr int kWaitMs = 15000;

int entriesIn(const char *folder)
{
    return int(QDir(QString::fromLatin1(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

int threadCount()
{
    return entriesIn("/proc/self/task");
}

// Asks the thread pools to end their idle threads and returns the thread
// count once they are gone. GStreamer runs its tasks on GLib's shared pool,
// which keeps a few threads waiting for work, and Qt's pool keeps its own
// for a while; both end them on their own time, so a count taken at once may
// still hold them.
int threadsWithoutIdleOnes()
{
    QThreadPool::globalInstance()->waitForDone(kWaitMs);
    const int expected = threadCount() - int(g_thread_pool_get_num_unused_threads());
    g_thread_pool_stop_unused_threads();
    return expected;
}

// Whether the thread count comes down to `count` within the bound.
bool threadsComeDownTo(int count)
{
    return QTest::qWaitFor([&] { return threadCount() <= count; }, kWaitMs);
}

// Sets XQPAI_CAMERA for one test and leaves the virtual camera plugged in.
class SourcesTest : public ::testing::Test {
protected:
    SourcesTest() : previous_(qgetenv("XQPAI_CAMERA")) {}
    ~SourcesTest() override
    {
        setVirtualCameraPlugged(true);
        QCoreApplication::processEvents();
        box.reset();
        if (previous_.isNull())
            qunsetenv("XQPAI_CAMERA");
        else
            qputenv("XQPAI_CAMERA", previous_);
    }

    CaptureState state;
    std::unique_ptr<QWidget> box = std::make_unique<QWidget>();

private:
    QByteArray previous_;
};

// The real device monitor runs without a camera and, stopped, leaves no
// thread and no open descriptor behind, however often it is started.
TEST_F(SourcesTest, DeviceMonitorStartsAndStopsWithoutLeaks)
{
    qunsetenv("XQPAI_CAMERA");
    { // the first start loads GStreamer's plugins for good
        const auto sources = VideoSources::watch();
        ASSERT_TRUE(sources->watching());
    }
    QCoreApplication::processEvents();
    const int threads = threadsWithoutIdleOnes();
    ASSERT_TRUE(threadsComeDownTo(threads)) << "the pools' idle threads never ended";
    const int descriptors = entriesIn("/proc/self/fd");
    for (int round = 0; round < 5; ++round) {
        const auto sources = VideoSources::watch();
        EXPECT_TRUE(sources->watching()) << round;
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    // A thread a pool has yet to end is no leak; one left by every round is.
    threadsWithoutIdleOnes();
    EXPECT_TRUE(threadsComeDownTo(threads)) << threadCount() << " threads, " << threads << " before";
    EXPECT_EQ(entriesIn("/proc/self/fd"), descriptors);
}

// A camera the real device monitor finds: missing at the start, plugged in
// (the watch names it as CaptureWindow::source() does and driver 0 connects
// it), pulled out (the watch's report takes the window offline) and plugged
// back in.
TEST_F(SourcesTest, DeviceMonitorFollowsACameraPluggedInAndPulledOut)
{
    qunsetenv("XQPAI_CAMERA");
    test::installTestCameras();
    const QString node = QStringLiteral("/dev/video-test-hotplug");
    const auto sources = VideoSources::watch();
    ASSERT_TRUE(sources->watching());
    QSignalSpy added(sources.get(), &VideoSources::sourceAdded);
    QSignalSpy removed(sources.get(), &VideoSources::sourceRemoved);
    ConnectCamera(box.get(), state);
    EXPECT_FALSE(state.CameraOnline);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        test::plugTestCamera(node);
        ASSERT_TRUE(QTest::qWaitFor([&] { return added.count() == round + 1; }, kWaitMs));
        EXPECT_EQ(added.last().value(0).toString(), node);
        ConnectCamera(box.get(), state);
        ASSERT_TRUE(state.CameraOnline);
        EXPECT_EQ(state.CapWnd->source(), node);
        EXPECT_EQ(state.CapWnd->windowTitle(), QStringLiteral("Test camera"));

        test::unplugTestCamera(node);
        ASSERT_TRUE(QTest::qWaitFor([&] { return removed.count() == round + 1; }, kWaitMs));
        EXPECT_EQ(removed.last().value(0).toString(), node);
        EXPECT_TRUE(state.CapWnd->loseSource(node));
        EXPECT_FALSE(state.CameraOnline);
        EXPECT_FALSE(state.CapWnd->live());
        EXPECT_TRUE(captureDriverName(0).isEmpty());
    }
}

// Which sources are watched follows the camera chosen.
TEST_F(SourcesTest, NoCameraChosenMeansNoSourceEverComes)
{
    qputenv("XQPAI_CAMERA", "none");
    const auto sources = VideoSources::watch();
    QSignalSpy added(sources.get(), &VideoSources::sourceAdded);
    setVirtualCameraPlugged(false);
    setVirtualCameraPlugged(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sources->watching());
    EXPECT_EQ(added.count(), 0);
}

// Unplugged, the virtual camera fails as a device does (the error callback
// takes it offline while its last picture stays), the watch names the
// window's source as removed, and driver 0 is missing until it is plugged
// back in. Each reconnection replaces the dead window instead of piling
// windows up in the preview box.
TEST_F(SourcesTest, VirtualCameraUnpluggedAndPluggedBack)
{
    qputenv("XQPAI_CAMERA", "test:640x480:red");
    const auto sources = VideoSources::watch();
    ASSERT_TRUE(sources->watching());
    QSignalSpy added(sources.get(), &VideoSources::sourceAdded);
    QSignalSpy removed(sources.get(), &VideoSources::sourceRemoved);
    ConnectCamera(box.get(), state);
    ASSERT_TRUE(state.CameraOnline);
    const QString source = state.CapWnd->source();
    EXPECT_FALSE(source.isEmpty());

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        CaptureWindow *window = state.CapWnd;
        ASSERT_TRUE(window->live());
        const qsizetype logged = test::logText().size();
        setVirtualCameraPlugged(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.CameraOnline; }, kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return removed.count() == round + 1; }, kWaitMs));
        EXPECT_EQ(removed.last().value(0).toString(), source);
        EXPECT_FALSE(window->live());
        EXPECT_FALSE(window->currentFrame().isNull()) << "the last picture stays";
        EXPECT_TRUE(test::logText().mid(logged).contains("unplugged"));
        EXPECT_TRUE(window->loseSource(source)) << "the watch's report reaches the window after the failure";
        EXPECT_FALSE(window->loseSource(source)) << "once per connection";
        EXPECT_FALSE(window->loseSource(QStringLiteral("/dev/video7")));
        EXPECT_TRUE(captureDriverName(0).isEmpty());

        ConnectCamera(box.get(), state);
        EXPECT_FALSE(state.CameraOnline) << "nothing to connect while unplugged";

        setVirtualCameraPlugged(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return added.count() == round + 1; }, kWaitMs));
        EXPECT_EQ(added.last().value(0).toString(), source);
        ConnectCamera(box.get(), state);
        ASSERT_TRUE(state.CameraOnline);
        EXPECT_EQ(box->findChildren<CaptureWindow *>().size(), 1);
    }
}

} // namespace
} // namespace xq

// The capture driver against real GStreamer pipelines: the virtual camera,
// picture files, a file that cannot be decoded and a staged device failure.
#include "capture/capture.h"
#include "capture/internals.h"
#include "logtext.h"
#include "platform/gst.h"
#include "platform/settings.h"
#include "videoclip.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <cctype>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace xq {
namespace {

constexpr int kWaitMs = 15000;

// Readable, stable test names built from a case's first field.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string name = info.param.name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Shows a case by its name in test listings.
template <typename Case>
    requires requires(const Case &c) { c.name; }
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// Points XQPAI_CAMERA at one driver for the lifetime of a test and gives each
// test its own preview box; the box goes before the state its callbacks use.
class CaptureTest : public ::testing::Test {
protected:
    CaptureTest() : previous_(qgetenv("XQPAI_CAMERA")) {}
    ~CaptureTest() override
    {
        box.reset();
        if (previous_.isNull())
            qunsetenv("XQPAI_CAMERA");
        else
            qputenv("XQPAI_CAMERA", previous_);
        for (const char *key : {"capwidth", "capheight", "capfps"})
            writeSetting(QString::fromLatin1(key), QString());
    }

    void connectCamera(const QString &source)
    {
        qputenv("XQPAI_CAMERA", source.toUtf8());
        ConnectCamera(box.get(), state);
    }

    // The window as the user-interface thread paints it.
    static QImage painted(QWidget *window)
    {
        QImage image(window->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        window->render(&image);
        return image;
    }

    static bool near(QColor actual, QColor expected, int tolerance = 8)
    {
        return qAbs(actual.red() - expected.red()) <= tolerance &&
               qAbs(actual.green() - expected.green()) <= tolerance &&
               qAbs(actual.blue() - expected.blue()) <= tolerance;
    }

    CaptureState state;
    std::unique_ptr<QWidget> box = std::make_unique<QWidget>();

private:
    QByteArray previous_;
};

struct SizingCase {
    const char *name;
    const char *source;
    QSize window;
    QSize capSize;
};

class CaptureSizing : public CaptureTest, public ::testing::WithParamInterface<SizingCase> {};

// Only a delivered height of exactly 480 keeps the image width; every other
// size is stretched to 640 × 480 with a 320 × 240 preview box.
TEST_P(CaptureSizing, WindowAndPreviewSizeFollowTheDeliveredImage)
{
    const SizingCase c = GetParam();
    connectCamera(QString::fromLatin1(c.source));
    ASSERT_TRUE(state.CameraOnline);
    ASSERT_TRUE(state.CapWnd);
    EXPECT_EQ(state.CapWnd->parentWidget(), box.get());
    EXPECT_EQ(state.CapWnd->geometry(), QRect(QPoint(0, 0), c.window));
    EXPECT_EQ(QSize(state.CapWidth, state.CapHeight), c.capSize);
    EXPECT_FALSE(state.CapWnd->windowTitle().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(VirtualCamera, CaptureSizing,
                         ::testing::Values(SizingCase{"vga", "test:640x480", {640, 480}, {640, 480}},
                                           SizingCase{"cif", "test:352x288", {640, 480}, {320, 240}},
                                           SizingCase{"qvga", "test:320x240", {640, 480}, {320, 240}},
                                           SizingCase{"wide", "test:800x480", {800, 480}, {800, 480}}),
                         caseName<SizingCase>);

// A camera whose first frame comes after the three seconds the status request
// waits: the window stays small at first and is sized when the frame comes,
// once.
TEST_F(CaptureTest, SlowCameraIsSizedWhenItsFirstFrameComes)
{
    connectCamera(QStringLiteral("test:800x480:late=5000"));
    ASSERT_TRUE(state.CameraOnline);
    ASSERT_TRUE(state.CapWnd);
    ASSERT_EQ(state.CapWnd->geometry(), QRect(0, 0, 319, 239)) << "the first frame came within the status request";
    EXPECT_EQ(QSize(state.CapWidth, state.CapHeight), QSize(320, 240));

    QSignalSpy firstFrames(state.CapWnd.data(), &CaptureWindow::firstFrameArrived);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.CapWnd->size() == QSize(800, 480); }, kWaitMs));
    EXPECT_EQ(QSize(state.CapWidth, state.CapHeight), QSize(800, 480));
    QTest::qWait(300);
    EXPECT_EQ(firstFrames.count(), 1);
}

// A paused camera sends nothing, and its last frame ages meanwhile; once the
// preview is back that pause no longer counts against it, so a shot right
// after the screen returns is not taken for a camera that stopped.
TEST_F(CaptureTest, PauseDoesNotAgeTheCamera)
{
    connectCamera(QStringLiteral("test:320x240"));
    ASSERT_TRUE(state.CameraOnline);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.CapWnd->frameAge().has_value(); }, kWaitMs));
    state.CapWnd->setPreview(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return *state.CapWnd->frameAge() > std::chrono::milliseconds(1500); },
                                kWaitMs));
    state.CapWnd->setPreview(true);
    EXPECT_LT(*state.CapWnd->frameAge(), std::chrono::milliseconds(1500));
}

struct DriverCase {
    const char *name;
    const char *source;
};

class CaptureWithoutDriver : public CaptureTest, public ::testing::WithParamInterface<DriverCase> {};

// No driver, a driver description we do not understand, or a file that is not
// there: an unconnected 319 × 239 window that paints nothing, camera offline.
TEST_P(CaptureWithoutDriver, LeavesAnUnconnectedWindowThatShowsNothing)
{
    box->resize(640, 480);
    box->setAutoFillBackground(true);
    box->setPalette(QPalette(QColor(255, 255, 192)));
    connectCamera(QString::fromLatin1(GetParam().source));
    ASSERT_TRUE(state.CapWnd);
    EXPECT_FALSE(state.CameraOnline);
    EXPECT_FALSE(state.CapWnd->connected());
    EXPECT_EQ(state.CapWnd->geometry(), QRect(0, 0, 319, 239));
    EXPECT_EQ(QSize(state.CapWidth, state.CapHeight), QSize(320, 240));
    EXPECT_EQ(painted(box.get()).pixelColor(100, 100), QColor(255, 255, 192));

    // The next attempt replaces the unconnected window instead of stacking another.
    const QPointer<CaptureWindow> first = state.CapWnd;
    connectCamera(QString::fromLatin1(GetParam().source));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(box->findChildren<CaptureWindow *>().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, CaptureWithoutDriver,
                         ::testing::Values(DriverCase{"none", "none"}, DriverCase{"badPattern", "test:nosuchpattern"},
                                           DriverCase{"badLate", "test:late=soon"},
                                           DriverCase{"emptySize", "test:0x0"},
                                           DriverCase{"missingFile", "file:/nonexistent/cam.png"}),
                         caseName<DriverCase>);

TEST_F(CaptureTest, NoDriverHasNoName)
{
    qputenv("XQPAI_CAMERA", "none");
    EXPECT_TRUE(captureDriverName(0).isEmpty());
    qputenv("XQPAI_CAMERA", "test");
    EXPECT_FALSE(captureDriverName(0).isEmpty());
    EXPECT_TRUE(captureDriverName(1).isEmpty());
}

// Without a choice, driver 0 is the first camera the device monitor lists;
// where there is none the program carries on without a camera.
TEST_F(CaptureTest, WithoutAChoiceDriverZeroIsTheFirstListedCamera)
{
    qunsetenv("XQPAI_CAMERA");
    const QString name = captureDriverName(0);
    ConnectCamera(box.get(), state);
    ASSERT_TRUE(state.CapWnd);
    EXPECT_EQ(state.CapWnd->windowTitle(), name);
    if (name.isEmpty()) {
        EXPECT_FALSE(state.CameraOnline);
        EXPECT_EQ(state.CapWnd->size(), QSize(319, 239));
    }
}

// Id 0 clears an earlier error and changes nothing; every other id takes the
// camera offline. Both callbacks answer 0.
TEST_F(CaptureTest, ErrorIdZeroKeepsTheCameraOnlineAnyOtherTakesItOffline)
{
    for (const auto &[id, online] : {std::pair{0, true}, {1, false}, {307, false}, {-1, false}}) {
        state.CameraOnline = true;
        EXPECT_EQ(OnCaptureError(state, nullptr, id, QStringLiteral("x")), 0);
        EXPECT_EQ(state.CameraOnline, online) << "error id " << id;
    }
    EXPECT_EQ(OnCaptureStatus(nullptr, 5, QStringLiteral("y")), 0);
}

struct PatternCase {
    const char *name;
    QColor colour;
};

class CapturePixels : public CaptureTest, public ::testing::WithParamInterface<PatternCase> {};

// Frames travel from the streaming thread to the screen in the right channel
// order, and the window stretches them over its whole area.
TEST_P(CapturePixels, FramesArriveAndFillTheWindowWithThePatternColour)
{
    const PatternCase c = GetParam();
    connectCamera(QStringLiteral("test:320x240:") + QString::fromLatin1(c.name));
    ASSERT_TRUE(state.CameraOnline);
    CaptureWindow *window = state.CapWnd;
    auto &slot = CaptureInternals::slot(*window);
    const auto first = slot.sequence();
    ASSERT_TRUE(QTest::qWaitFor([&] { return slot.sequence() > first + 2; }, kWaitMs));

    const QImage frame = window->currentFrame();
    ASSERT_EQ(frame.size(), QSize(320, 240));
    EXPECT_TRUE(near(frame.pixelColor(160, 120), c.colour)) << frame.pixelColor(160, 120).name().toStdString();

    const QImage screen = painted(window);
    ASSERT_EQ(screen.size(), QSize(640, 480));
    for (const QPoint p : {QPoint(0, 0), QPoint(639, 479), QPoint(320, 240)})
        EXPECT_TRUE(near(screen.pixelColor(p), c.colour)) << screen.pixelColor(p).name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Patterns, CapturePixels,
                         ::testing::Values(PatternCase{"red", QColor(255, 0, 0)}, PatternCase{"blue", QColor(0, 0, 255)},
                                           PatternCase{"white", QColor(255, 255, 255)}),
                         caseName<PatternCase>);

// A picture file is a camera that always shows that picture at its own size.
TEST_F(CaptureTest, PictureFileIsShownAtItsOwnSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("still.png"));
    QImage picture(800, 480, QImage::Format_RGB32);
    picture.fill(QColor(0, 200, 0));
    ASSERT_TRUE(picture.save(path));

    connectCamera(QStringLiteral("file:") + path);
    ASSERT_TRUE(state.CameraOnline);
    EXPECT_EQ(state.CapWnd->size(), QSize(800, 480));
    EXPECT_EQ(QSize(state.CapWidth, state.CapHeight), QSize(800, 480));
    EXPECT_TRUE(near(state.CapWnd->currentFrame().pixelColor(400, 240), QColor(0, 200, 0)));
}

// A short video file plays in a loop, stretched like any camera whose height
// is not 480.
TEST_F(CaptureTest, VideoFilePlaysInALoop)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.avi"));
    ASSERT_TRUE(test::writeVideoClip(path, {352, 288}, 5, "green"));

    connectCamera(QStringLiteral("file:") + path);
    ASSERT_TRUE(state.CameraOnline);
    EXPECT_EQ(state.CapWnd->size(), QSize(640, 480));
    EXPECT_EQ(QSize(state.CapWidth, state.CapHeight), QSize(320, 240));
    auto &slot = CaptureInternals::slot(*state.CapWnd);
    EXPECT_TRUE(QTest::qWaitFor([&] { return slot.sequence() > 12; }, kWaitMs));
    EXPECT_TRUE(state.CameraOnline);
    // JPEG's colour conversion moves a pure colour by a few steps.
    EXPECT_TRUE(near(state.CapWnd->currentFrame().pixelColor(176, 144), QColor(0, 255, 0), 32));
}

struct CutCase {
    const char *name;
    qint64 keptBytes;
};

class CaptureCutFile : public CaptureTest, public ::testing::WithParamInterface<CutCase> {};

// A video file cut short while it plays has no picture left when it starts
// over: the camera is reported lost once, through the error callback and the
// log, and the pipeline stops instead of starting the file again and again.
// The last picture stays on show.
TEST_P(CaptureCutFile, TakesTheCameraOfflineInsteadOfStartingOverForEver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.avi"));
    ASSERT_TRUE(test::writeVideoClip(path, {352, 288}, 5, "green"));
    connectCamera(QStringLiteral("file:") + path);
    ASSERT_TRUE(state.CameraOnline);
    CaptureWindow *window = state.CapWnd;
    auto &slot = CaptureInternals::slot(*window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slot.sequence() > 12; }, kWaitMs)) << "the clip plays round first";

    QList<std::pair<int, QString>> errors;
    window->setErrorCallback([&](CaptureWindow *w, int id, const QString &text) {
        errors.append({id, text});
        return OnCaptureError(state, w, id, text);
    });
    const qsizetype logged = test::logText().size();
    ASSERT_TRUE(QFile::resize(path, GetParam().keptBytes));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.CameraOnline; }, kWaitMs));
    EXPECT_EQ(CaptureInternals::pipeline(*window)->element(), nullptr) << "the pipeline is stopped";
    const auto frames = slot.sequence();
    QTest::qWait(300);
    EXPECT_EQ(slot.sequence(), frames);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_NE(errors[0].first, 0);
    EXPECT_TRUE(errors[0].second.contains(QStringLiteral("视频文件"))) << errors[0].second.toStdString();
    EXPECT_TRUE(test::logText().mid(logged).contains("no picture since the file was started again"));
    EXPECT_TRUE(near(painted(window).pixelColor(320, 240), QColor(0, 255, 0), 32));
    EXPECT_GE(window->frameAge().value_or(std::chrono::milliseconds(0)), std::chrono::milliseconds(300));
}

INSTANTIATE_TEST_SUITE_P(Cuts, CaptureCutFile,
                         ::testing::Values(CutCase{"emptied", 0}, CutCase{"headerOnly", 2048}),
                         caseName<CutCase>);

// A file GStreamer cannot decode connects, reports a stream error on the
// user-interface thread and leaves the camera offline without hanging.
TEST_F(CaptureTest, UndecodableFileTakesTheCameraOffline)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.avi"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x5a'));
    file.close();

    connectCamera(QStringLiteral("file:") + path);
    ASSERT_TRUE(state.CapWnd);
    EXPECT_EQ(state.CapWnd->size(), QSize(319, 239));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.CameraOnline; }, kWaitMs));
    painted(box.get());
}

// A device failing mid-stream (as when the camera is unplugged) reaches the
// error callback on the user-interface thread with a non-zero id; the last
// picture stays, the device is let go and a new connection works.
TEST_F(CaptureTest, DeviceFailureMidStreamTakesTheCameraOfflineAndReconnectWorks)
{
    connectCamera(QStringLiteral("test:640x480:red"));
    ASSERT_TRUE(state.CameraOnline);
    CaptureWindow *window = state.CapWnd;

    int seenId = 0;
    QString seenText;
    bool onUiThread = false;
    window->setErrorCallback([&](CaptureWindow *w, int id, const QString &text) {
        seenId = id;
        seenText = text;
        onUiThread = QThread::currentThread() == qApp->thread();
        return OnCaptureError(state, w, id, text);
    });
    GstElement *pipeline = CaptureInternals::pipeline(*window)->element();
    std::thread([pipeline] {
        GError *error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "Camera went away.");
        gst_element_post_message(pipeline, gst_message_new_error(GST_OBJECT(pipeline), error, nullptr));
        g_error_free(error);
    }).join();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.CameraOnline; }, kWaitMs));
    EXPECT_NE(seenId, 0);
    EXPECT_EQ(seenText, QStringLiteral("Camera went away."));
    EXPECT_TRUE(onUiThread);
    EXPECT_TRUE(near(painted(window).pixelColor(10, 10), QColor(255, 0, 0)));

    connectCamera(QStringLiteral("test:640x480:red"));
    EXPECT_TRUE(state.CameraOnline);
    EXPECT_NE(state.CapWnd, window);
}

// Once the callbacks are removed, a late error reaches nobody.
TEST_F(CaptureTest, ClearedCallbacksIgnoreLaterErrors)
{
    connectCamera(QStringLiteral("test:320x240"));
    ASSERT_TRUE(state.CameraOnline);
    ClearCaptureCallbacks(state);
    GstElement *pipeline = CaptureInternals::pipeline(*state.CapWnd)->element();
    GError *error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "late");
    gst_element_post_message(pipeline, gst_message_new_error(GST_OBJECT(pipeline), error, nullptr));
    g_error_free(error);
    QTest::qWait(200);
    EXPECT_TRUE(state.CameraOnline);
}

struct StoredFormatCase {
    const char *name;
    const char *width;
    const char *height;
    QSize delivered;
};

class CaptureStoredFormat : public CaptureTest, public ::testing::WithParamInterface<StoredFormatCase> {};

// The size the settings program stored is asked for when the device offers
// it; an unknown size falls back to 640 × 480.
TEST_P(CaptureStoredFormat, StoredSizeIsUsedWhenOffered)
{
    const StoredFormatCase c = GetParam();
    writeSetting(QStringLiteral("capwidth"), QString::fromLatin1(c.width));
    writeSetting(QStringLiteral("capheight"), QString::fromLatin1(c.height));
    writeSetting(QStringLiteral("capfps"), QStringLiteral("15"));
    connectCamera(QStringLiteral("test"));
    ASSERT_TRUE(state.CameraOnline);
    EXPECT_EQ(state.CapWnd->currentFrame().size(), c.delivered);

    const QList<CaptureFormat> formats = state.CapWnd->formats();
    const auto offered = std::find_if(formats.begin(), formats.end(), [](const CaptureFormat &f) {
        return f.width == 352 && f.height == 288;
    });
    ASSERT_NE(offered, formats.end());
    EXPECT_TRUE(offered->rates.contains(CaptureFrameRate{15, 1}));
}

INSTANTIATE_TEST_SUITE_P(Settings, CaptureStoredFormat,
                         ::testing::Values(StoredFormatCase{"offered", "352", "288", {352, 288}},
                                           StoredFormatCase{"notOffered", "1000", "1000", {640, 480}},
                                           StoredFormatCase{"notStored", "", "", {640, 480}}),
                         caseName<StoredFormatCase>);

struct CapsCase {
    const char *name;
    const char *caps;
    QList<CaptureFormat> formats;
};

class CaptureDeviceFormats : public ::testing::TestWithParam<CapsCase> {};

// What a device's caps offer, as the settings dialogs list it: raw and JPEG
// modes of one size merge, ranges narrow to the common sizes and rates, and
// compressed streams that cannot be shown are left out.
TEST_P(CaptureDeviceFormats, ListsSizesAndRatesLargestAndFastestFirst)
{
    ASSERT_TRUE(ensureGStreamer());
    const CapsCase c = GetParam();
    const gst::Ptr<GstCaps> caps(gst_caps_from_string(c.caps));
    ASSERT_TRUE(caps);
    const QList<CaptureFormat> formats = capture::formatsFromCaps(caps.get());
    ASSERT_EQ(formats.size(), c.formats.size());
    for (qsizetype i = 0; i < formats.size(); ++i) {
        EXPECT_EQ(QSize(formats[i].width, formats[i].height), QSize(c.formats[i].width, c.formats[i].height));
        EXPECT_EQ(formats[i].rates, c.formats[i].rates) << "format " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Caps, CaptureDeviceFormats,
    ::testing::Values(
        CapsCase{"rawAndJpeg",
                 "video/x-raw,format=YUY2,width=640,height=480,framerate={15/1,30/1};"
                 "image/jpeg,width=640,height=480,framerate=60/1;"
                 "video/x-raw,format=YUY2,width=320,height=240,framerate=30000/1001",
                 {{640, 480, {{60, 1}, {30, 1}, {15, 1}}}, {320, 240, {{30000, 1001}}}}},
        CapsCase{"ranges",
                 "video/x-raw,width=[1,1000],height=[1,600],framerate=[10/1,30/1]",
                 {{800, 600, {{30, 1}, {25, 1}, {15, 1}, {10, 1}}},
                  {640, 480, {{30, 1}, {25, 1}, {15, 1}, {10, 1}}},
                  {352, 288, {{30, 1}, {25, 1}, {15, 1}, {10, 1}}},
                  {320, 240, {{30, 1}, {25, 1}, {15, 1}, {10, 1}}},
                  {176, 144, {{30, 1}, {25, 1}, {15, 1}, {10, 1}}}}},
        CapsCase{"compressedOnly", "video/x-h264,width=640,height=480,framerate=30/1", {}}),
    caseName<CapsCase>);

// Picture controls are listed with their ranges, change live, refuse values
// outside the range, and a stored value is applied when the camera connects.
TEST_F(CaptureTest, PictureControlsChangeTheCameraPicture)
{
    writeSetting(captureControlKey(QStringLiteral("BRIGHTNESS")), QStringLiteral("1000"));
    connectCamera(QStringLiteral("test:320x240:black"));
    writeSetting(captureControlKey(QStringLiteral("BRIGHTNESS")), QString());
    ASSERT_TRUE(state.CameraOnline);
    CaptureWindow *window = state.CapWnd;

    const QList<CaptureControl> controls = window->controls();
    const auto brightness = std::find_if(controls.begin(), controls.end(), [](const CaptureControl &c) {
        return c.name.compare(QStringLiteral("brightness"), Qt::CaseInsensitive) == 0;
    });
    ASSERT_NE(brightness, controls.end());
    EXPECT_LT(brightness->minimum, 0);
    EXPECT_EQ(brightness->value, brightness->maximum);
    EXPECT_GT(window->currentFrame().pixelColor(10, 10).lightness(), 200);

    EXPECT_FALSE(window->setControl(brightness->name, brightness->maximum + 1));
    ASSERT_TRUE(window->setControl(brightness->name, 0));
    auto &slot = CaptureInternals::slot(*window);
    const auto now = slot.sequence();
    ASSERT_TRUE(QTest::qWaitFor([&] { return slot.sequence() > now + 2; }, kWaitMs));
    EXPECT_LT(window->currentFrame().pixelColor(10, 10).lightness(), 30);
}

} // namespace
} // namespace xq

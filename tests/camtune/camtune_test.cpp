// camtune's screen and dialogs in process, on the virtual camera: the skin
// choice, the format and source dialogs and what they leave for xingqu; and
// the real program's "unload" switch.
#include "camtune/frmmain.h"
#include "camtune/videoformatdialog.h"
#include "camtune/videosourcedialog.h"
#include "capture/capture.h"
#include "capture/internals.h"
#include "capture/sources.h"
#include "platform/settings.h"
#include "shell/skins.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace xq;

namespace {

constexpr int kWaitMs = 15000;

// Waits for a few frames newer than now, so the picture shows what was set.
bool waitForNewFrames(CaptureWindow *window)
{
    auto &slot = CaptureInternals::slot(*window);
    const auto now = slot.sequence();
    return QTest::qWaitFor([&] { return slot.sequence() > now + 2; }, kWaitMs);
}

int lightness(CaptureWindow *window)
{
    return window->currentFrame().pixelColor(10, 10).lightness();
}

// Runs `inside` on the modal dialog `open` brings up, then lets `open` return.
template <typename Dialog, typename Inside>
void withDialog(QPushButton *open, Inside inside)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        inside(dialog);
    });
    open->click();
    EXPECT_TRUE(seen);
}

class Camtune : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XQPAI_CAMERA", "test:black");
        for (const char *key : {"skinid", "capwidth", "capheight", "capfps"})
            writeSetting(QString::fromLatin1(key), QString());
        for (const char *name : {"BRIGHTNESS", "CONTRAST", "SATURATION", "HUE"})
            writeSetting(captureControlKey(QString::fromLatin1(name)), QString());
    }
    void TearDown() override
    {
        setVirtualCameraPlugged(true);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<frmMain> open()
    {
        auto screen = std::make_unique<frmMain>();
        screen->show();
        return screen;
    }

    test::TempProgramFolder folder;
    test::ScriptedSeams seams;
};

// With the virtual camera the picture fills the preview area and keeps
// coming; without a camera the area stays empty, a line says so, the
// connection button is the one enabled, and the buttons that need a camera
// say so instead of opening a dialog.
TEST_F(Camtune, ShowsTheCameraOrOffersTheConnectionButton)
{
    auto screen = open();
    ASSERT_TRUE(screen->connected());
    EXPECT_FALSE(screen->Command4->isEnabled());
    EXPECT_EQ(screen->capWnd()->geometry(), QRect(0, 0, 640, 480));
    EXPECT_TRUE(waitForNewFrames(screen->capWnd()));
    EXPECT_FALSE(screen->lblCamera->isVisible());

    qputenv("XQPAI_CAMERA", "none");
    auto offline = open();
    EXPECT_FALSE(offline->connected());
    EXPECT_TRUE(offline->Command4->isEnabled());
    EXPECT_TRUE(offline->lblCamera->isVisible());
    EXPECT_TRUE(offline->lblCamera->text().startsWith(QStringLiteral("没有连接摄像头")));
    for (QPushButton *button : {offline->Command1, offline->Command2, offline->Command4}) {
        seams.messages.clear();
        button->click();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_EQ(seams.messages.size(), 1) << button->objectName().toStdString();
        EXPECT_TRUE(seams.messages[0].contains(QStringLiteral("摄像头"))) << seams.messages[0].toStdString();
    }
}

// The camera unplugged while camtune runs: the line says so, the buttons
// that need a camera say so too; plugged back in, it reconnects in the same
// window with the picture coming again. A start without one is the same.
TEST_F(Camtune, FollowsTheCameraBeingUnpluggedAndPluggedBack)
{
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "unplugged at the start" : "unplugged while running");
        seams.messages.clear();
        setVirtualCameraPlugged(!atStart);
        auto screen = open();
        CaptureWindow *window = screen->capWnd();
        if (!atStart) {
            ASSERT_TRUE(screen->connected());
            setVirtualCameraPlugged(false);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->connected(); }, kWaitMs));
        }
        EXPECT_TRUE(screen->lblCamera->isVisible());
        EXPECT_TRUE(screen->lblCamera->text().startsWith(atStart ? QStringLiteral("没有连接摄像头")
                                                                  : QStringLiteral("摄像头已断开")));
        EXPECT_TRUE(screen->Command4->isEnabled());
        screen->Command1->click();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(seams.messages.size(), 1);

        setVirtualCameraPlugged(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->connected(); }, kWaitMs));
        EXPECT_EQ(screen->capWnd(), window);
        EXPECT_FALSE(screen->lblCamera->isVisible());
        EXPECT_FALSE(screen->Command4->isEnabled());
        EXPECT_TRUE(waitForNewFrames(window));
        withDialog<VideoSourceDialog>(screen->Command2, [](VideoSourceDialog *dialog) { dialog->reject(); });
        EXPECT_EQ(seams.messages.size(), 1);
    }
}

// Opening the skin choice selects the stored skin (the first one when the
// stored id is missing or not a skin) and writes it again; choosing another
// writes "skinid" and skin.jpg and shows that skin in the preview area.
TEST_F(Camtune, SkinChoiceStoresTheIdAndWritesTheSkinFile)
{
    struct Case {
        const char *stored;
        int selected;
    };
    for (const Case c : {Case{"", 0}, Case{"102", 1}, Case{"999", 0}}) {
        writeSetting(QStringLiteral("skinid"), QString::fromLatin1(c.stored));
        auto screen = open();
        screen->Command3->click();
        ASSERT_TRUE(screen->Frame1->isVisible());
        ASSERT_TRUE(screen->picSkin->isVisible());
        EXPECT_TRUE(screen->Option1[c.selected]->isChecked()) << c.stored;
        EXPECT_EQ(readSetting(QStringLiteral("skinid")), QString::number(101 + c.selected)) << c.stored;
        QFile file(SkinFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), skinResource(101 + c.selected)) << c.stored;
    }

    auto screen = open();
    screen->Command3->click();
    QTest::mouseClick(screen->Option1[2], Qt::LeftButton);
    EXPECT_EQ(readSetting(QStringLiteral("skinid")), QStringLiteral("103"));
    EXPECT_EQ(screen->skinId(), QStringLiteral("103"));
    QFile file(SkinFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), skinResource(103));
    // The preview area shows the 800 × 600 skin shrunk to 640 × 480.
    QImage skin;
    ASSERT_TRUE(skin.loadFromData(skinResource(103)));
    const QImage shown = screen->picSkin->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(640, 480));
    const QImage expected = skin.scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const QPoint p : {QPoint(4, 4), QPoint(600, 240), QPoint(320, 470)}) {
        const QColor a = shown.pixelColor(p), b = expected.pixelColor(p);
        EXPECT_LE(qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()), 40)
            << p.x() << "," << p.y();
    }

    screen->Command3->click();
    EXPECT_FALSE(screen->Frame1->isVisible());
    EXPECT_FALSE(screen->picSkin->isVisible());
}

// The format dialog lists the virtual camera's sizes once each, largest
// first, with the delivered size and rate marked; OK stores the choice and
// restarts the picture with it, Cancel stores nothing.
TEST_F(Camtune, FormatDialogListsTheOfferAndOkRestartsWithTheChoice)
{
    auto screen = open();
    withDialog<VideoFormatDialog>(screen->Command1, [](VideoFormatDialog *dialog) {
        QStringList sizes;
        for (int i = 0; i < dialog->lstSize->count(); ++i)
            sizes.append(dialog->lstSize->item(i)->text());
        EXPECT_EQ(sizes, (QStringList{QStringLiteral("1280 × 720"), QStringLiteral("800 × 600"),
                                      QStringLiteral("640 × 480  (当前)"), QStringLiteral("352 × 288"),
                                      QStringLiteral("320 × 240")}));
        EXPECT_EQ(dialog->lstSize->currentRow(), 2);
        EXPECT_EQ(dialog->cboRate->currentText(), QStringLiteral("30  (当前)"));
        dialog->lstSize->setCurrentRow(3);
        dialog->reject();
    });
    EXPECT_TRUE(readSetting(QStringLiteral("capwidth")).isEmpty());

    withDialog<VideoFormatDialog>(screen->Command1, [](VideoFormatDialog *dialog) {
        dialog->lstSize->setCurrentRow(3);
        ASSERT_EQ(dialog->cboRate->count(), 2);
        dialog->cboRate->setCurrentIndex(1);
        dialog->accept();
    });
    EXPECT_EQ(readSetting(QStringLiteral("capwidth")), QStringLiteral("352"));
    EXPECT_EQ(readSetting(QStringLiteral("capheight")), QStringLiteral("288"));
    EXPECT_EQ(readSetting(QStringLiteral("capfps")), QStringLiteral("15"));
    ASSERT_TRUE(screen->connected());
    EXPECT_EQ(screen->capWnd()->currentFrame().size(), QSize(352, 288));
    EXPECT_EQ(screen->capWnd()->size(), QSize(640, 480));
    EXPECT_EQ(screen->capWnd()->currentFormat().rates, (QList<CaptureFrameRate>{{15, 1}}));

    // xingqu's next connection receives the same size.
    CaptureState state;
    QWidget box;
    ConnectCamera(&box, state);
    ASSERT_TRUE(state.CameraOnline);
    EXPECT_EQ(state.CapWnd->currentFrame().size(), QSize(352, 288));
    EXPECT_EQ(QSize(state.CapWidth, state.CapHeight), QSize(320, 240));
}

// The source dialog has a slider for each software control of the virtual
// camera; the picture follows a slider at once, Cancel puts the picture back,
// the reset returns to the defaults, and OK stores what xingqu applies at its
// next connection.
TEST_F(Camtune, SourceDialogChangesThePictureLiveAndStoresOnOk)
{
    auto screen = open();
    CaptureWindow *camera = screen->capWnd();
    ASSERT_TRUE(waitForNewFrames(camera));
    const int dark = lightness(camera);
    ASSERT_LT(dark, 30);

    const auto brighten = [&](VideoSourceDialog *dialog) {
        QStringList names;
        for (const CaptureControl &c : dialog->controls) {
            names.append(c.name.toLower());
            EXPECT_EQ(c.defaultValue, 0) << qPrintable(c.name);
        }
        EXPECT_EQ(names, (QStringList{QStringLiteral("brightness"), QStringLiteral("contrast"),
                                      QStringLiteral("saturation"), QStringLiteral("hue")}));
        EXPECT_EQ(dialog->sliders.size(), names.size());
        QSlider *brightness = dialog->sliders.value(names.indexOf(QStringLiteral("brightness")));
        if (!brightness) {
            ADD_FAILURE() << "no brightness slider";
            return brightness;
        }
        EXPECT_EQ(brightness->minimum(), -1000);
        EXPECT_EQ(brightness->maximum(), 1000);
        brightness->setFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(brightness, Qt::Key_PageUp);
        EXPECT_EQ(brightness->value(), 1000);
        EXPECT_TRUE(waitForNewFrames(camera));
        EXPECT_GT(lightness(camera), dark + 100);
        return brightness;
    };

    withDialog<VideoSourceDialog>(screen->Command2, [&](VideoSourceDialog *dialog) {
        brighten(dialog);
        dialog->reject();
    });
    EXPECT_TRUE(waitForNewFrames(camera));
    EXPECT_LT(lightness(camera), 30);

    withDialog<VideoSourceDialog>(screen->Command2, [&](VideoSourceDialog *dialog) {
        QSlider *brightness = brighten(dialog);
        if (!brightness)
            return;
        dialog->cmdDefault->click();
        EXPECT_EQ(brightness->value(), 0);
        EXPECT_TRUE(waitForNewFrames(camera));
        EXPECT_LT(lightness(camera), 30);
        brightness->setValue(600);
        dialog->accept();
    });
    EXPECT_EQ(readSetting(captureControlKey(QStringLiteral("brightness"))), QStringLiteral("600"));
    EXPECT_EQ(readSetting(captureControlKey(QStringLiteral("contrast"))), QStringLiteral("0"));
    EXPECT_TRUE(waitForNewFrames(camera));
    EXPECT_GT(lightness(camera), 100);

    CaptureState state;
    QWidget box;
    ConnectCamera(&box, state);
    ASSERT_TRUE(state.CameraOnline);
    EXPECT_GT(lightness(state.CapWnd), 100);
}

// "camtune unload" deletes manager.exe from the program folder and ends
// without a window: it runs here with no display at all. A manager.exe that
// cannot be deleted is given up with a message and a failing exit.
TEST(CamtuneUnload, DeletesManagerAndEndsWithoutAWindow)
{
    struct Case {
        const char *name;
        std::function<void(const QDir &)> prepare;
        int exitCode;
    };
    const Case cases[] = {
        {"absent", [](const QDir &) {}, 0},
        {"file",
         [](const QDir &d) {
             QFile f(d.filePath(QStringLiteral("manager.exe")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         0},
        {"undeletable", // a folder of that name with something in it
         [](const QDir &d) {
             ASSERT_TRUE(d.mkpath(QStringLiteral("manager.exe/keep")));
         },
         1},
    };
    for (const Case &c : cases) {
        test::TempProgramFolder folder;
        const QDir dir(folder.path());
        c.prepare(dir);
        QProcess camtune;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        camtune.setProcessEnvironment(env);
        camtune.start(test::builtAppFolder() + QStringLiteral("/camtune"), {QStringLiteral("unload")});
        ASSERT_TRUE(camtune.waitForFinished(30000)) << c.name;
        EXPECT_EQ(camtune.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(camtune.exitCode(), c.exitCode) << c.name;
        if (c.exitCode == 0)
            EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("manager.exe")))) << c.name;
        else
            EXPECT_TRUE(camtune.readAllStandardError().contains("manager.exe")) << c.name;
    }
}

} // namespace

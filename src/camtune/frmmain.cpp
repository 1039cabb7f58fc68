/*
 * Builds camtune's window by hand at fixed pixel places: a 640 x 480 preview area, a skin picture
 * of the same size laid over it, a hidden group of four skin choices, and five command buttons.
 * load reads the stored skin id, starts watching video sources and connects the camera.
 * startPreview sets connected_ from the driver and cameraSourceRemoved clears it. Every handler
 * then reads connected_ and calls showCameraLine, which keeps Command4 and the no-camera line in
 * step. Choosing a skin writes its file and the skinid setting at once.
 */
#include "camtune/frmmain.h"

#include "camtune/videoformatdialog.h"
#include "camtune/videosourcedialog.h"
#include "capture/capture.h"
#include "capture/sources.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "shell/screenrules.h"
#include "shell/screenwidgets.h"
#include "shell/skins.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace xq {
namespace {

// Skin ids start at 101, and option index is id minus 101, so "103" selects Option1[2].
constexpr int kFirstSkin = 101;

// The button is parented to the screen, so the window deletes it. Only its palette's button colour
// is changed.
QPushButton *commandButton(QWidget *screen, const char *name, const QRect &geometry, const QString &caption)
{
    auto *button = new QPushButton(caption, screen);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, QColor(249, 236, 227));
    button->setPalette(palette);
    return button;
}

} // namespace

frmMain::frmMain(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("星趣拍设置程序"));
    setFixedSize(800, 600);
    QPalette background = palette();
    background.setBrush(QPalette::Window, QBrush(QPixmap(QStringLiteral(":/camtune/background"))));
    setPalette(background);
    setAutoFillBackground(true);

    // picCap and picSkin share this rectangle, so the skin picture, once shown and raised, covers
    // the live preview exactly.
    const QRect preview(28, 26, 640, 480);
    picCap = new QWidget(this);
    picCap->setObjectName(QStringLiteral("picCap"));
    picCap->setGeometry(preview);

    picSkin = new QWidget(this);
    picSkin->setObjectName(QStringLiteral("picSkin"));
    picSkin->setGeometry(preview);
    picSkin->hide();
    imgSkin = new QLabel(picSkin);
    imgSkin->setObjectName(QStringLiteral("imgSkin"));
    // Stretches whatever pixmap Option1_Click sets to the label's 640 x 480 geometry, set in load.
    imgSkin->setScaledContents(true);

    Frame1 = new QGroupBox(QStringLiteral("界面选择"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(692, 143, 93, 135);
    setBackgroundColor(Frame1, QColor(44, 125, 230));
    setTextColor(Frame1, QColor(255, 255, 0));
    Frame1->hide();
    options_ = new QButtonGroup(this);
    const QString captions[4] = {QStringLiteral("界 面 一"), QStringLiteral("界 面 二"), QStringLiteral("界 面 三"),
                                 QStringLiteral("界 面 四")};
    const int tops[4] = {27, 52, 78, 103};
    for (int i = 0; i < 4; ++i) {
        Option1[i] = new QRadioButton(captions[i], Frame1);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1[i]->setGeometry(11, tops[i], 74, 19);
        // The button's id in the group is its index 0..3, which idToggled hands to Option1_Click.
        options_->addButton(Option1[i], i);
    }

    Command3 = commandButton(this, "Command3", {692, 287, 94, 33}, QStringLiteral("界面设置"));
    Command4 = commandButton(this, "Command4", {692, 329, 94, 33}, QStringLiteral("连接摄像头"));
    Command1 = commandButton(this, "Command1", {693, 371, 94, 33}, QStringLiteral("分辨率设置"));
    Command2 = commandButton(this, "Command2", {693, 413, 94, 33}, QStringLiteral("视频其它设置"));
    Command6 = commandButton(this, "Command6", {693, 454, 94, 33}, QStringLiteral("退出"));

    Label1 = new QLabel(QStringLiteral("星趣拍设置程序"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(34, 545, 270, 29);
    Label1->setFont(uiFont(QStringLiteral("宋体"), 21.75, true));
    setTextColor(Label1, QColor(0, 255, 0));

    lblCamera = makeNoCameraLine(this, {28, 510, 640, 24});

    connect(Command1, &QPushButton::clicked, this, &frmMain::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmMain::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmMain::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmMain::Command4_Click);
    connect(Command6, &QPushButton::clicked, this, &frmMain::Command6_Click);
    // Choosing an option, by pointer, keys or from Command3, runs its Click.
    connect(options_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        // idToggled also fires for the button being turned off; only the one turned on is acted
        // on, so each change writes the skin once.
        if (checked)
            Option1_Click(index);
    });

    // With no primary screen the window keeps the position the window system gives it.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    // A close through the window system exits. The skin choices show only
    // while 界面设置 is under way; the buttons below them top to bottom.
    installScreenRules(this, [this] { Command6_Click(); }, Command3);
    setKeypadPath(this, {{Option1[0]}, {Option1[1]}, {Option1[2]}, {Option1[3]},
                         {Command3}, {Command4}, {Command1}, {Command2}, {Command6}});
    // Runs last because connectCamera needs picCap, and startPreview needs Command4 and lblCamera,
    // to exist already.
    load();
}

frmMain::~frmMain() = default;

CaptureWindow *frmMain::capWnd() const
{
    return capWnd_;
}

void frmMain::load()
{
    // Falls back to "101" when no skinid is stored. The value stays text until Command3_Click
    // turns it into an index.
    skinId_ = readSetting(QStringLiteral("skinid"), QString::number(kFirstSkin));
    imgSkin->setGeometry(0, 0, 640, 480);
    // Watching first: a camera plugged in while the first one connects is not missed.
    sources_ = VideoSources::watch();
    connect(sources_.get(), &VideoSources::sourceRemoved, this, &frmMain::cameraSourceRemoved);
    connect(sources_.get(), &VideoSources::sourceAdded, this, &frmMain::cameraSourceAdded);
    connectCamera();
}

void frmMain::connectCamera()
{
    // A child of picCap, so it is deleted with the form.
    auto *window = new CaptureWindow(captureDriverName(0), picCap);
    window->setGeometry(0, 0, 640, 480);
    window->show();
    capWnd_ = window;
    // Both callbacks answer 0 and keep nothing: camtune only shows the picture.
    window->setStatusCallback(OnCaptureStatus);
    window->setErrorCallback(OnCaptureStatus);
    startPreview();
}

void frmMain::startPreview()
{
    // The only place connected_ becomes true; cameraSourceRemoved is the other place that changes
    // it.
    connected_ = capWnd_->driverConnect(0);
    if (connected_) {
        capWnd_->setScale(true);
        capWnd_->setPreviewRate(66);
        capWnd_->setPreview(true);
        CaptureStatus status;
        // The capture window is fitted to picCap only when its status can be read.
        if (capWnd_->getStatus(status))
            capWnd_->resize(picCap->size());
    }
    // Command4 is usable exactly while there is no camera.
    Command4->setEnabled(!connected_);
    // A failed attempt leaves cameraUnplugged_ set, so the line still says the camera was pulled
    // out rather than never connected.
    if (connected_)
        cameraUnplugged_ = false;
    showCameraLine();
}

void frmMain::cameraSourceRemoved(const QString &source)
{
    // Only a removal that the capture window takes as its own source changes state; any other
    // device going away is ignored.
    if (!capWnd_ || !capWnd_->loseSource(source))
        return;
    connected_ = false;
    cameraUnplugged_ = true;
    Command4->setEnabled(true);
    showCameraLine();
}

void frmMain::cameraSourceAdded()
{
    // While a camera works, a new source is ignored. Otherwise it is one more attempt, logged only
    // when it succeeds.
    if (connected_)
        return;
    startPreview();
    if (connected_)
        logWarning(QStringLiteral("camera %1 connected while camtune runs").arg(capWnd_->windowTitle()));
}

void frmMain::showCameraLine()
{
    lblCamera->setText(cameraUnplugged_ ? QStringLiteral("摄像头已断开，重新插上摄像头会自动连接")
                                        : QStringLiteral("没有连接摄像头，插上摄像头会自动连接"));
    // The line shows only while there is no camera, whichever text it holds.
    lblCamera->setVisible(!connected_);
}

bool frmMain::sayNoCamera(const QString &what)
{
    // Returns true after warning, so callers stop. False means a camera is there and the caller
    // goes on.
    if (connected_)
        return false;
    showMessage(this, QStringLiteral("没有连接摄像头，不能%1。\r\n请插上摄像头，插上后会自动连接。").arg(what),
                windowTitle(), Prompts::Icon::Warning);
    return true;
}

// The connection button is enabled only while there is no camera: it tries
// once more, and says so when there still is none.
void frmMain::Command4_Click()
{
    startPreview();
    if (!connected_)
        showMessage(this, QStringLiteral("没有找到摄像头。\r\n请插上摄像头，插上后会自动连接。"), windowTitle(),
                    Prompts::Icon::Warning);
}

void frmMain::Command1_Click()
{
    // Without a camera the dialog has nothing to offer.
    if (sayNoCamera(QStringLiteral("设置分辨率")))
        return;
    VideoFormatDialog dialog(capWnd_->formats(), capWnd_->currentFormat(), this);
    // A chosen format of width 0 counts as no choice, the same as a cancel.
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen().width)
        return;
    storeCaptureFormat(dialog.chosen());
    startPreview();
}

void frmMain::Command2_Click()
{
    if (sayNoCamera(QStringLiteral("进行视频设置")))
        return;
    VideoSourceDialog dialog(capWnd_, this);
    dialog.exec();
}

void frmMain::Command3_Click()
{
    // Pressing the button again hides both the choices and the skin picture.
    if (Frame1->isVisible()) {
        Frame1->hide();
        picSkin->hide();
        return;
    }
    Frame1->show();
    picSkin->show();
    picSkin->raise();
    // A stored id outside the four skins selects the first, as a missing one does.
    int index = skinId_.toInt() - kFirstSkin;
    if (index < 0 || index >= int(Option1.size()))
        index = 0;
    // When that button was not checked yet, this fires idToggled, so opening the choices also runs
    // Option1_Click and rewrites the stored skin's file and setting.
    Option1[index]->setChecked(true);
    // The arrow keys then walk the skins at once.
    Option1[index]->setFocus();
}

void frmMain::Option1_Click(int index)
{
    skinId_ = QString::number(kFirstSkin + index);
    imgSkin->setPixmap(writeSkinFile(skinId_.toInt()));
    // The setting is written only after writeSkinFile has produced the picture shown.
    writeSetting(QStringLiteral("skinid"), skinId_);
}

void frmMain::Command6_Click()
{
    imgSkin->clear();
    close();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Every close is accepted. unloaded_ makes the cleanup below run once even when a close
    // arrives twice, from Command6 and from the window system.
    event->accept();
    if (unloaded_)
        return;
    unloaded_ = true;
    // Removes the status and error callbacks so the capture window stops calling them once the
    // form is closed.
    if (capWnd_)
        capWnd_->clearCallbacks();
}

} // namespace xq

#include "compose/frmxqpai.h"

#include "capture/capture.h"
#include "capture/sources.h"
#include "cipher/creditlines.h"
#include "compose/digitalphoto.h"
#include "compose/frameoverlay.h"
#include "compose/shooting.h"
#include "controls/lqcommand.h"
#include "platform/fonts.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/log.h"
#include "platform/operatorpin.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "print/paper.h"
#include "print/photoset.h"
#include "shell/appstate.h"
#include "shell/banner.h"
#include "shell/frmabout.h"
#include "platform/keypadkeys.h"
#include "shell/operatorlock.h"
#include "shell/screenrules.h"
#include "shell/screens.h"
#include "shell/screenwidgets.h"
#include "shell/skins.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

namespace xq {
namespace {

const QColor kYellow(255, 255, 0);
const QColor kDesignGreen(0, 255, 0);
const QColor kManagePink(255, 128, 255);
const QColor kBeginBlue(0, 0, 255);
const QColor kPrintOrange(255, 128, 0);

QLabel *counterLabel(QWidget *parent, const QRect &geometry, Qt::Alignment align)
{
    auto *l = new QLabel(QStringLiteral("00"), parent);
    l->setGeometry(geometry);
    l->setFont(uiFont(QStringLiteral("宋体"), 24, true));
    l->setAlignment(align | Qt::AlignVCenter);
    setTextColor(l, kYellow);
    return l;
}

// The idle picture, stretched inside a single border. It keeps its colours
// while the screen is disabled during start-up.
class IdlePicture : public QWidget {
public:
    IdlePicture(const QPixmap &picture, QWidget *parent) : QWidget(parent), picture_(picture) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap(rect().adjusted(1, 1, -1, -1), picture_);
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QPixmap picture_;
};

} // namespace

frmXqpai::frmXqpai(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmXqpai"));
    setWindowTitle(QStringLiteral("星趣拍"));
    setFixedSize(800, 600);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundColor(this, QColor(224, 224, 224));

    const QRect preview(28, 26, 640, 480);
    // Back to front: the idle picture, the capture box, the photo area, the overlay.
    PicMovie = new IdlePicture(QPixmap(QStringLiteral(":/compose/idle")), this);
    PicMovie->setObjectName(QStringLiteral("PicMovie"));
    PicMovie->setGeometry(preview);

    picCap = new QWidget(this);
    picCap->setObjectName(QStringLiteral("picCap"));
    picCap->setGeometry(preview);
    picCap->setAutoFillBackground(true);
    picCap->installEventFilter(this);

    picPhoto = new QWidget(this);
    picPhoto->setObjectName(QStringLiteral("picPhoto"));
    picPhoto->setGeometry(preview);
    picPhoto->hide();

    picMask = new FrameOverlay(this);
    picMask->setObjectName(QStringLiteral("picMask"));
    picMask->setGeometry(preview);
    setBackgroundColor(picMask, QColor(255, 255, 192));

    // The credit lines are part of every shot: their glyphs are hinted the
    // same way whatever scale the screen is shown at (Qt drops hinting by
    // default once screens are scaled), so a shot has the same pixels on
    // every display.
    QFont creditFont = uiFont(QStringLiteral("宋体"), 15.75);
    creditFont.setHintingPreference(QFont::PreferVerticalHinting);
    const QRect creditPlaces[3] = {{68, 66, 133, 25}, {68, 99, 183, 25}, {68, 132, 233, 25}};
    for (int i = 0; i < 3; ++i) {
        txtAD[i] = new QLineEdit(this);
        txtAD[i]->setObjectName(QStringLiteral("txtAD_%1").arg(i));
        txtAD[i]->setGeometry(creditPlaces[i]);
        txtAD[i]->setFrame(false);
        txtAD[i]->setFont(creditFont);
        txtAD[i]->setFocusPolicy(Qt::NoFocus);
        txtAD[i]->setStyleSheet(QStringLiteral("QLineEdit { color: #ff0000; background: transparent; }"));
    }

    fraPicControl = new QGroupBox(QStringLiteral("相片合成控制板"), this);
    fraPicControl->setObjectName(QStringLiteral("fraPicControl"));
    fraPicControl->setGeometry(689, 24, 104, 116);
    fraPicControl->setStyleSheet(
        QStringLiteral("QGroupBox { background: rgb(44,125,230); color: rgb(255,255,0); }"));

    lblValue = counterLabel(this, {699, 138, 33, 27}, Qt::AlignLeft);
    lblValue->setObjectName(QStringLiteral("lblValue"));
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setGeometry(735, 141, 3, 25);
    setBackgroundColor(Line1, QColor(0, 255, 0));
    lblMax = counterLabel(this, {737, 138, 37, 29}, Qt::AlignRight);
    lblMax->setObjectName(QStringLiteral("lblMax"));

    chkDelay = new QCheckBox(QStringLiteral("延时自拍"), this);
    chkDelay->setObjectName(QStringLiteral("chkDelay"));
    chkDelay->setGeometry(703, 170, 72, 21);
    chkDelay->setToolTip(QStringLiteral("延时自动拍摄"));
    chkDelay->setStyleSheet(QStringLiteral("QCheckBox { color: rgb(255,255,0); background: rgb(44,125,230); }"));

    auto button = [this](const char *name, const QRect &r, const QString &caption, const QString &tip,
                          const QColor &color) {
        return makeButton(this, QLatin1String(name), r, caption, color, tip);
    };
    cmdAbout = button("cmdAbout", {689, 193, 100, 33}, QStringLiteral("关于大头贴"), QString(), kYellow);
    cmdSwitch = button("cmdSwitch", {690, 233, 100, 32}, QStringLiteral("合成切换"),
                       QStringLiteral("合成方式切换"), QColor(255, 192, 192));
    cmdPrint = button("cmdPrint", {690, 273, 100, 32}, QStringLiteral("打印/ 浏览"),
                      QStringLiteral("历史相片浏览及打印"), kPrintOrange);
    cmdShot = button("cmdShot", {690, 313, 100, 32}, QStringLiteral("拍照合成"),
                     QStringLiteral("点击即刻合成大头贴"), QColor(0, 255, 255));
    cmdBegin = button("cmdBegin", {690, 353, 100, 32}, QStringLiteral("开始制作"),
                      QStringLiteral("开始制作大头贴的第一步"), kBeginBlue);
    cmdMBDesign = button("cmdMBDesign", {690, 393, 100, 32}, QStringLiteral("设计模板"),
                         QStringLiteral("设计新模板"), kDesignGreen);
    cmdMBManage = button("cmdMBManage", {690, 433, 100, 32}, QStringLiteral("模板管理"),
                         QStringLiteral("管理打印模板"), kManagePink);
    cmdExit = button("cmdExit", {690, 474, 100, 32}, QStringLiteral("退出程序"), QStringLiteral("退出星趣拍"),
                     QColor(255, 0, 0));
    cmdCancel = button("cmdCancel", {690, 474, 100, 32}, QStringLiteral("放弃游戏"), QStringLiteral("退出星趣拍"),
                       QColor(255, 0, 0));

    picADbox = new QWidget(this);
    picADbox->setObjectName(QStringLiteral("picADbox"));
    picADbox->setGeometry(24, 532, 468, 60);
    adBanner_ = new AdBanner(picADbox);

    lblLogo = makeLogo(this);
    lblLogo->setToolTip(QStringLiteral("检查是否有更新"));

    lblCamera = makeNoCameraLine(this, {28, 507, 640, 24});

    // Over the top edge of the preview, clear of the pictures and buttons.
    lblPaper = new QLabel(this);
    lblPaper->setObjectName(QStringLiteral("lblPaper"));
    lblPaper->setGeometry(28, 2, 640, 22);
    lblPaper->setAlignment(Qt::AlignCenter);
    lblPaper->setFont(uiFont(QStringLiteral("宋体"), 12, true));
    lblPaper->setStyleSheet(QStringLiteral("QLabel { color: rgb(255,0,0); background: rgb(255,255,192); }"));
    lblPaper->hide();

    chkPhoto = new QCheckBox(QStringLiteral("相片合成"), this);
    chkPhoto->setObjectName(QStringLiteral("chkPhoto"));
    chkPhoto->setToolTip(QStringLiteral("勾选后用数码相片合成方式"));
    chkPhoto->hide();
    chkForce = new QCheckBox(QStringLiteral("强制合成"), this);
    chkForce->setObjectName(QStringLiteral("chkForce"));
    chkForce->setToolTip(QStringLiteral("拍摄的相片有问题请钩选此选项"));
    chkForce->setChecked(true);
    chkForce->setEnabled(false);
    chkForce->setGeometry(690, 620, 100, 21); // below the visible area

    connect(cmdBegin, &LQCommand::Click, this, [this] { handOver(ScreenId::TemplateSelect); });
    // The operator's buttons: in kiosk mode behind the operator's PIN. The
    // history is one of them there: it holds every earlier guest's photos.
    connect(cmdPrint, &LQCommand::Click, this, [this] { asOperator(this, [this] { cmdPrint_Click(); }); });
    connect(cmdMBDesign, &LQCommand::Click, this,
            [this] { asOperator(this, [this] { handOver(ScreenId::TemplateDesigner); }); });
    connect(cmdMBManage, &LQCommand::Click, this,
            [this] { asOperator(this, [this] { handOver(ScreenId::TemplateManager); }); });
    connect(cmdAbout, &LQCommand::Click, this, &frmXqpai::cmdAbout_Click);
    shooting = new Shooting(*this);
    connect(this, &frmXqpai::shotRequested, shooting, &Shooting::cmdShot_Click);
    connect(cmdShot, &LQCommand::Click, this, &frmXqpai::cmdShot_Click);
    connect(cmdSwitch, &LQCommand::Click, this, &frmXqpai::cmdSwitch_Click);
    // Ending the studio is the operator's. A kiosk without a PIN cannot be
    // ended from its screens at all: only by a signal or the operator's keys.
    const auto leaveStudio = [this] {
        if (operatorControlsShown())
            asOperator(this, [this] { close(); });
    };
    connect(cmdExit, &LQCommand::Click, this, leaveStudio);
    connect(cmdCancel, &LQCommand::Click, this, &frmXqpai::cmdCancel_Click);
    connect(chkDelay, &QCheckBox::clicked, this, &frmXqpai::chkDelay_Click);
    // Ticked, the self-timer is there to shoot: the next Enter takes the shot
    // rather than unticking it.
    connect(chkDelay, &QCheckBox::clicked, this, [this] {
        if (cmdShot->isEnabled())
            focusShot();
    });
    connect(chkForce, &QCheckBox::clicked, this, &frmXqpai::chkForce_Click);
    photo = new DigitalPhoto(*this);
    // A close through the window system does what the button in the corner
    // does: while shooting 放弃游戏, otherwise 退出程序 (in a kiosk after the
    // PIN). The cancel key never ends the program: it gives up the game, or
    // stops the live picture.
    installScreenRules(
        this,
        [this, leaveStudio] {
            if (cmdCancel->isVisible())
                cmdCancel_Click();
            else
                leaveStudio();
        },
        cmdBegin);
    setCancelKey(this, [this] {
        if (cmdCancel->isVisible())
            cmdCancel_Click();
        else
            Command2_Click();
    });
    setKeyPreview(this, [this](QWidget *, QKeyEvent *event) { return previewKey(event); });
    // Top to bottom. 退出程序 and 放弃游戏 share one place, never shown together.
    setKeypadPath(this, {{chkDelay}, {cmdAbout}, {cmdSwitch}, {cmdPrint}, {cmdShot}, {cmdBegin}, {cmdMBDesign},
                         {cmdMBManage}, {cmdExit, cmdCancel}});
    markDiscarding(cmdCancel);
    // However the program ends, the shutdown steps run.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &frmXqpai::unload);

    load();
}

frmXqpai::~frmXqpai() = default;

void frmXqpai::load()
{
    lblValue->hide();
    lblMax->hide();
    Line1->hide();
    AppState &state = appState();
    // Watching first: a camera plugged in while the first one connects is not missed.
    watchCameraSources();
    ConnectCamera(picCap, state);
    showCameraLine();
    cmdSwitch->setEnabled(false);
    cmdShot->setEnabled(false);
    fraPicControl->hide();
    ShowSkin(this, currentSkinId());
    SetNumLock(false);
    const QStringList credits = creditLines();
    for (int i = 0; i < 3 && i < credits.size(); ++i)
        txtAD[i]->setText(credits[i]);
}

void frmXqpai::activate()
{
    if (QScreen *s = screen())
        move(s->geometry().center() - rect().center());

    showStoredChoices();

    AppState &state = appState();
    if (state.CurTemplateId != 0) {
        cmdExit->hide();
        cmdCancel->show();
        picCap->show();
        picMask->show();
        cmdMBDesign->setEnabled(false);
        cmdMBManage->setEnabled(false);
        for (QLineEdit *t : txtAD)
            t->show();
        PlayWave(soundFile(QStringLiteral("starttake.wav")));
        PicMovie->hide();
        cmdShot->setFocus();
    } else {
        idleLayout();
    }
    if (state.ReshootPending)
        resumeForRetake();
    adBanner_->activate();
    followLivePicture();
    showCameraLine();
    showPaperLine();
}

void frmXqpai::showStoredChoices()
{
    // A missing or non-numeric value leaves a box as it is.
    int value = 0;
    if (readSettingInt(QStringLiteral("delay"), value))
        chkDelay->setChecked(value != 0);
    if (readSettingInt(QStringLiteral("force"), value))
        chkForce->setChecked(value != 0);
}

void frmXqpai::ReFreshMask()
{
    // The slot to shoot next (lblValue counts from 1) names the frame; a
    // counter outside the chosen slots leaves the overlay as it was.
    const AppState &state = appState();
    const int slot = lblValue->text().toInt() - 1;
    if (slot < 0 || slot >= state.SlotFrameFiles.size() || slot >= state.SlotMaskFiles.size())
        return;
    picMask->showFrame(state.SlotFrameFiles[slot], state.SlotMaskFiles[slot]);
}

void frmXqpai::ChangeGet()
{
    photo->ChangeGet();
}

void frmXqpai::SavPic()
{
    shooting->SavPic();
}

void frmXqpai::readyForShooting(int slotCount)
{
    setNextSlot(1);
    lblValue->show();
    Line1->show();
    lblMax->setText(QString::number(slotCount));
    lblMax->show();
    cmdShot->setEnabled(true);
    cmdSwitch->setEnabled(true);
    cmdBegin->setEnabled(false);
    cmdPrint->setEnabled(false);
    ReFreshMask();
}

void frmXqpai::setNextSlot(int slot)
{
    lblValue->setText(QString::number(slot));
}

void frmXqpai::focusShot()
{
    cmdShot->setFocus();
}

void frmXqpai::showIdle()
{
    shooting->cancelSelfTimer();
    AppState &state = appState();
    state.CurTemplateId = 0;
    state.ReshootPending = false;
    removeAbandonedSet();
    if (endGuestSession()) {
        // The next guest finds the boxes as the operator left them, or as
        // at start where the operator stored nothing.
        chkDelay->setChecked(false);
        chkForce->setChecked(true);
        showStoredChoices();
    }
    idleLayout();
    returnFreeHeapSoon();
}

void frmXqpai::idleLayout()
{
    // The counter goes first: with it hidden, leaving the digital-photo mode
    // without a camera is no switch the customer asked for, so nothing is said.
    for (QWidget *counter : std::initializer_list<QWidget *>{lblValue, lblMax, Line1})
        counter->hide();
    lblValue->setText(QStringLiteral("00"));
    lblMax->setText(QStringLiteral("00"));
    const QStringList credits = creditLines();
    for (int i = 0; i < 3; ++i) {
        txtAD[i]->setText(credits.value(i));
        txtAD[i]->hide();
    }
    PicMovie->show();
    picCap->hide();
    picMask->hide();
    picPhoto->hide();
    chkPhoto->setChecked(false);
    chkPhoto->setEnabled(false);
    fraPicControl->hide();
    // A kiosk without an operator's PIN offers no way out, no operator's
    // screen and no history.
    const bool operatorShown = operatorControlsShown();
    cmdExit->setVisible(operatorShown);
    cmdPrint->setVisible(operatorShown);
    cmdMBDesign->setVisible(operatorShown);
    cmdMBManage->setVisible(operatorShown);
    cmdCancel->hide();
    cmdSwitch->setEnabled(false);
    cmdShot->setEnabled(false);
    cmdBegin->setEnabled(true);
    cmdPrint->setEnabled(true);
    cmdMBDesign->setEnabled(true);
    cmdMBManage->setEnabled(true);
    cmdBegin->setFocus();
}

void frmXqpai::resumeForRetake()
{
    // The slot being retaken is on the counter; without a camera the retake
    // is made from the same digital photo as the rest of the set. A retake
    // may also finish a set from the history, with the idle screen's counter
    // and buttons still up: they become those of shooting.
    lblValue->show();
    Line1->show();
    lblMax->setText(QString::number(appState().SlotCount));
    lblMax->show();
    cmdBegin->setEnabled(false);
    cmdPrint->setEnabled(false);
    if (!appState().CameraOnline && !chkPhoto->isChecked())
        photo->resumeForRetake();
    ReFreshMask();
    cmdShot->setEnabled(true);
    cmdShot->setFocus(); // greyed until now, it could not take the focus before
}

void frmXqpai::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activate();
    QWidget::changeEvent(event);
}

void frmXqpai::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followLivePicture();
}

void frmXqpai::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    followLivePicture();
}

void frmXqpai::followLivePicture()
{
    if (CaptureWindow *camera = appState().CapWnd)
        camera->setPreview(picCap->isVisible());
}

void frmXqpai::watchCameraSources()
{
    sources_ = VideoSources::watch();
    connect(sources_.get(), &VideoSources::sourceRemoved, this, &frmXqpai::cameraSourceRemoved);
    connect(sources_.get(), &VideoSources::sourceAdded, this, &frmXqpai::cameraSourceAdded);
    // Leaving the digital-photo mode may connect the camera; the customer's
    // own switch also decides the mode from then on.
    connect(chkPhoto, &QCheckBox::toggled, this, [this](bool checked) {
        if (!checked)
            photoModeForLostCamera_ = false;
        showCameraLine();
    });
}

void frmXqpai::cameraSourceRemoved(const QString &source)
{
    AppState &state = appState();
    if (!state.CapWnd || !state.CapWnd->loseSource(source))
        return;
    // The error callback took the camera offline.
    cameraUnplugged_ = true;
    showCameraLine();
    // A session in camera mode goes on at its slot with a digital photo.
    if ((state.CurTemplateId != 0 || state.ReshootPending) && !chkPhoto->isChecked()) {
        logWarning(QStringLiteral("camera unplugged while shooting: on in the digital-photo mode"));
        ChangeGet();
        photoModeForLostCamera_ = true;
    }
}

void frmXqpai::cameraSourceAdded()
{
    AppState &state = appState();
    if (state.CameraOnline)
        return;
    const bool backToCamera = photoModeForLostCamera_;
    ConnectCamera(picCap, state);
    if (!state.CameraOnline)
        return;
    logWarning(QStringLiteral("camera %1 connected while the studio runs").arg(state.CapWnd->windowTitle()));
    cameraUnplugged_ = false;
    if (backToCamera && chkPhoto->isChecked())
        ChangeGet();
    showCameraLine();
    followLivePicture();
}

void frmXqpai::showCameraLine()
{
    lblCamera->setText(cameraUnplugged_
                           ? QStringLiteral("摄像头已断开，可以用数码相片模式继续；重新插上摄像头会自动连接")
                           : QStringLiteral("没有连接摄像头，可以用数码相片模式制作；插上摄像头会自动连接"));
    lblCamera->setVisible(!appState().CameraOnline);
}

void frmXqpai::showPaperLine()
{
    const QString warning = paperWarning();
    lblPaper->setText(warning);
    lblPaper->setVisible(!warning.isEmpty());
}

void frmXqpai::closeEvent(QCloseEvent *event)
{
    // Nothing vetoes the unload.
    event->accept();
    unload();
}

void frmXqpai::unload()
{
    // Each step ignores its own failure.
    if (unloaded_)
        return;
    unloaded_ = true;
    ClearCaptureCallbacks(appState());
    setPalette(QPalette());
    SetNumLock(true);
}

bool frmXqpai::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == picCap && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        followLivePicture();
    if (watched == picCap && event->type() == QEvent::Resize) {
        // The capture box follows the size the capture driver chose; the
        // overlay always covers exactly the capture box. The first layout
        // (no previous size) is not a change.
        auto *resize = static_cast<QResizeEvent *>(event);
        const AppState &state = appState();
        if (resize->oldSize().isValid() && resize->size() != QSize(state.CapWidth, state.CapHeight))
            picCap->resize(state.CapWidth, state.CapHeight);
        if (resize->oldSize().isValid())
            picMask->resize(picCap->size());
    }
    return QWidget::eventFilter(watched, event);
}

bool frmXqpai::previewKey(QKeyEvent *event)
{
    const int key = event->key();
    if (photo->keypadKey(event))
        return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A keypad button takes Enter itself.
        if (!inKeypadPath(QApplication::focusWidget())) {
            Command1_Click();
            return true;
        }
    }
    return false;
}

void frmXqpai::handOver(ScreenId next)
{
    if (showScreen(next))
        hide();
}

void frmXqpai::cmdPrint_Click()
{
    appState().BrowseOnly = true;
    handOver(ScreenId::Print);
}

void frmXqpai::cmdAbout_Click()
{
    // Its size is fixed, so it is centred before it is shown; disabled at
    // once, the screen takes no second press meanwhile.
    auto *about = new frmAbout(this);
    if (QScreen *s = screen())
        about->move(s->geometry().center() - about->rect().center());
    setEnabled(false);
    about->show();
    about->raise();
}

void frmXqpai::cmdShot_Click()
{
    emit shotRequested();
}

void frmXqpai::cmdSwitch_Click()
{
    if (cmdShot->isVisible())
        ChangeGet();
}

void frmXqpai::leaveShooting()
{
    // Shots already taken stay in their set and can be printed from the
    // history later; still, the customer confirms before the game ends.
    if (appState().CurTemplateId != 0 && setHasShot(appState().PhotoSetPath) &&
        !askBeforeLosing(this, QStringLiteral("确定要放弃这次拍照吗？\r\n已拍的相片可以在“打印/浏览”中找到。"),
                         QStringLiteral("提示")))
        return;
    showIdle();
}

void frmXqpai::cmdCancel_Click()
{
    leaveShooting();
}

void frmXqpai::removeAbandonedSet()
{
    // Only a set without shots is removed, so a set with shots always stays;
    // and only a set's folder: after the history's last set is deleted the
    // path names the photo folder itself.
    AppState &state = appState();
    const QFileInfo set(QDir::cleanPath(state.PhotoSetPath));
    if (!state.PhotoSetPath.isEmpty() &&
        set.absolutePath() == QDir::cleanPath(programFile(QStringLiteral("photo"))))
        removeSetWithoutShots(state.PhotoSetPath);
    state.PhotoSetPath.clear();
}

void frmXqpai::Command1_Click()
{
    if (cmdShot->isEnabled())
        cmdShot_Click();
}

void frmXqpai::Command2_Click()
{
    leaveShooting();
}

void frmXqpai::chkDelay_Click()
{
    writeGuestSetting(QStringLiteral("delay"), chkDelay->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmXqpai::chkForce_Click()
{
    writeGuestSetting(QStringLiteral("force"), chkForce->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    setFocus();
}

} // namespace xq

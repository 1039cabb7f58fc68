#include "compose/shooting.h"

#include "capture/capture.h"
#include "compose/digitalphoto.h"
#include "compose/frmxqpai.h"
#include "compose/shotcue.h"
#include "controls/lqcommand.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/sound.h"
#include "print/composition.h"
#include "print/photoset.h"
#include "shell/appstate.h"
#include "shell/screens.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>

namespace xq {
namespace {

// The self-timer looks at the clock this often; the screen stays live in between.
constexpr int kSelfTimerPollMs = 50;
// The shot follows when more than this many seconds have passed.
constexpr int kSelfTimerSeconds = 3;
const QRect kPreviewArea(28, 26, 640, 480);
// A camera whose newest picture is older than this has stopped delivering.
constexpr std::chrono::milliseconds kLiveFrameAge{1000};

// Whether the screen is in camera mode with a connected camera that stopped
// sending pictures: a shot would keep its last (or a black) picture, not the
// pose. The digital-photo mode needs no camera frames.
bool cameraStalled(const frmXqpai &screen)
{
    const CaptureWindow *camera = appState().CapWnd;
    if (screen.chkPhoto->isChecked() || !camera || !camera->connected())
        return false;
    const auto age = camera->frameAge();
    return !age || *age > kLiveFrameAge;
}

} // namespace

Shooting::Shooting(frmXqpai &screen) : QObject(&screen), screen_(screen), cue_(new ShotCue(&screen))
{
    cue_->setGeometry(kPreviewArea);
    selfTimer_.setInterval(kSelfTimerPollMs);
    connect(&selfTimer_, &QTimer::timeout, this, &Shooting::selfTimerTick);
}

void Shooting::cmdShot_Click()
{
    if (appState().CurTemplateId == 0) {
        showMessage(&screen_, QStringLiteral("请先选择拍照模板！"), QStringLiteral("提示"), Prompts::Icon::Warning);
        if (showScreen(ScreenId::TemplateSelect))
            screen_.hide();
        return;
    }
    if (!screen_.chkDelay->isChecked()) {
        takeShot();
        return;
    }
    // The wait ends when the clock shows a second more than three past the
    // start; until then the shot button (and so Enter) does nothing. Greyed,
    // it passes the focus on; it takes it back with the shot, so that the
    // next Enter shoots again rather than landing on 放弃游戏.
    shotHadFocus_ = screen_.cmdShot->hasFocus();
    screen_.cmdShot->setEnabled(false);
    PlayWave(soundFile(QStringLiteral("ready.wav")));
    startSecond_ = clock().secondOfMinute();
    cue_->showDigit(kSelfTimerSeconds);
    selfTimer_.start();
}

void Shooting::cancelSelfTimer()
{
    selfTimer_.stop();
    cue_->clear();
}

void Shooting::selfTimerTick()
{
    // The customer left the shooting meanwhile: there is no slot to fill.
    const AppState &state = appState();
    if (state.CurTemplateId == 0 && !state.ReshootPending) {
        cancelSelfTimer();
        return;
    }
    // The first second may be cut short by where in it the timer started,
    // so 3 stays for two clock seconds and 1 is always the last whole one.
    const int passed = (clock().secondOfMinute() - startSecond_ + 60) % 60;
    if (passed <= kSelfTimerSeconds) {
        cue_->showDigit(qMin(kSelfTimerSeconds, kSelfTimerSeconds + 1 - passed));
        return;
    }
    cancelSelfTimer();
    screen_.cmdShot->setEnabled(true);
    if (shotHadFocus_)
        screen_.cmdShot->setFocus(Qt::OtherFocusReason);
    takeShot();
}

QImage Shooting::GrabPreview() const
{
    // One image pixel per screen unit, whatever scale the screens are shown
    // at: a shot has the same pixels on every display.
    QImage picture(kPreviewArea.size(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(1.0);
    picture.fill(screen_.palette().color(QPalette::Window));
    // The countdown and the flash are for the customer, never for the shot:
    // left out of this drawing, and the screen is not repainted meanwhile.
    const bool cueShown = !cue_->isHidden();
    cue_->setVisible(false);
    QPainter painter(&picture);
    screen_.render(&painter, QPoint(), QRegion(kPreviewArea), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    cue_->setVisible(cueShown);
    return picture;
}

void Shooting::takeShot()
{
    if (cameraStalled(screen_)) {
        logWarning(QStringLiteral("shot refused: the camera has sent no picture for more than %1 ms")
                       .arg(kLiveFrameAge.count()));
        showMessage(&screen_,
                    QStringLiteral("摄像头没有画面，这张相片没有拍。\r\n"
                                   "请检查摄像头后再拍，或按“合成切换”用数码相片合成。"),
                    QStringLiteral("错误"), Prompts::Icon::Warning);
        return;
    }
    PlayWave(soundFile(QStringLiteral("camera.wav")));
    screen_.show();
    screen_.raise();
    picture2_ = GrabPreview();
    cue_->flash();
    QString error;
    if (!SavPic(&error)) {
        // Going on would lose this photo while the counter says it was taken.
        logWarning(QStringLiteral("shot not saved: %1").arg(error));
        showMessage(&screen_, QStringLiteral("这张相片无法保存，请再拍一次。"), QStringLiteral("错误"),
                    Prompts::Icon::Warning);
        return;
    }
    if (screen_.lblValue->text() == screen_.lblMax->text() || appState().ReshootPending)
        handOverToPrint();
    else
        nextSlot();
}

bool Shooting::SavPic(QString *error)
{
    // Without a set folder the shot would land in the process's current folder.
    if (appState().PhotoSetPath.isEmpty()) {
        if (error)
            *error = QStringLiteral("there is no photo-set folder to save into");
        return false;
    }
    const int slot = screen_.lblValue->text().trimmed().toInt() - 1;
    return SavePictureBmp(picture2_, shotFile(appState().PhotoSetPath, slot), error);
}

void Shooting::handOverToPrint()
{
    if (showScreen(ScreenId::Print))
        screen_.hide();
    screen_.lblValue->hide();
    screen_.lblMax->hide();
    screen_.Line1->hide();
    screen_.picPhoto->hide();
    screen_.picMask->show();
    screen_.chkPhoto->setChecked(false);
}

void Shooting::nextSlot()
{
    screen_.lblValue->setText(QString::number(screen_.lblValue->text().toInt() + 1));
    screen_.ReFreshMask();
    screen_.photo->resetForNextSlot();
}

bool SavePictureBmp(const QImage &picture, const QString &path, QString *error)
{
    const QByteArray bytes = sheetBitmap(picture);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("nothing to write to %1").arg(path);
        return false;
    }
    return writeFileAtomically(path, bytes, error);
}

} // namespace xq

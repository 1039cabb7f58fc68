#pragma once
#include "compose/frameoverlay.h"
#include "shell/mainscreen.h"
#include "shell/screens.h"

#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace xq {

class AdBanner;
class DigitalPhoto;
class LQCommand;
class Shooting;
class VideoSources;

// The main screen: the idle home screen and, once a template and its frames
// are chosen, the shooting screen. It lives for the whole run; closing it
// ends the program.
class frmXqpai : public QWidget, public MainScreen {
    Q_OBJECT
public:
    explicit frmXqpai(QWidget *parent = nullptr);
    ~frmXqpai() override;

    // Runs the activation steps: the idle or shooting layout from the shared
    // state. Called whenever the screen becomes the active window.
    void activate();

    // The shutdown steps: capture callbacks removed, background released,
    // Num Lock on. Runs once, on the first close or when the program quits.
    void unload();

    // Operations other screens call.
    void ReFreshMask();
    void ChangeGet() override;
    void SavPic();
    void readyForShooting(int slotCount) override;
    void setNextSlot(int slot) override;
    void focusShot() override;
    void showIdle() override;

    // Preview area, front to back.
    FrameOverlay *picMask;
    QWidget *picPhoto;
    DigitalPhoto *photo; // the digital-photo mode: picPhotoShow, imgPhoto and the panel's buttons
    QWidget *picCap;
    QWidget *PicMovie;
    std::array<QLineEdit *, 3> txtAD;

    // Right-hand column.
    QGroupBox *fraPicControl;
    QLabel *lblValue;
    QFrame *Line1;
    QLabel *lblMax;
    QCheckBox *chkDelay;
    LQCommand *cmdAbout;
    LQCommand *cmdSwitch;
    LQCommand *cmdPrint;
    LQCommand *cmdShot;
    LQCommand *cmdBegin;
    LQCommand *cmdMBDesign;
    LQCommand *cmdMBManage;
    LQCommand *cmdExit;
    LQCommand *cmdCancel;

    // Bottom.
    QWidget *picADbox;
    QLabel *lblLogo;
    // Under the preview area while there is no camera: why, and that the
    // digital-photo mode works meanwhile.
    QLabel *lblCamera;
    // Over the preview in kiosk mode while the paper runs low or out.
    QLabel *lblPaper;

    // Takes the shots (shot button, Enter, self-timer).
    Shooting *shooting;

    // Hidden controls.
    QCheckBox *chkPhoto;
    QCheckBox *chkForce;

signals:
    // A shot was asked for (shot button, or Enter while it is enabled).
    void shotRequested();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    // Shows the next screen and hides this one (stays when there is none).
    void handOver(ScreenId next);
    void cmdPrint_Click();
    void cmdAbout_Click();
    void cmdShot_Click();
    void cmdSwitch_Click();
    void cmdCancel_Click();
    void Command1_Click();
    void Command2_Click();
    void chkDelay_Click();
    void chkForce_Click();
    bool previewKey(QKeyEvent *event);
    // 放弃游戏 and Esc: once a shot exists the customer confirms, then the
    // idle screen comes back.
    void leaveShooting();
    // The set folder of the session, when it holds no shot, goes.
    void removeAbandonedSet();
    // chkDelay and chkForce from the settings.
    void showStoredChoices();
    // The idle look: the ways into a new set and the history on, shooting
    // off, counter and credit lines as at start.
    void idleLayout();
    // Back from the print screen to retake one slot.
    void resumeForRetake();
    // The camera streams only while its picture is on show.
    void followLivePicture();
    // Cameras coming and going while the studio runs.
    void watchCameraSources();
    void cameraSourceRemoved(const QString &source);
    void cameraSourceAdded();
    void showCameraLine();
    void showPaperLine();

    AdBanner *adBanner_;
    bool unloaded_ = false;
    std::unique_ptr<VideoSources> sources_;
    bool cameraUnplugged_ = false;
    // The loss of the camera, not the customer, put the session into the
    // digital-photo mode: the camera's return takes it back.
    bool photoModeForLostCamera_ = false;
};

} // namespace xq

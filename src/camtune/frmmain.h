#pragma once
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace xq {

class CaptureWindow;
class VideoSources;

// camtune's one screen: the live camera picture, the video format and source
// dialogs, and the choice of the skin xingqu shows. Closing it ends camtune.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    QWidget *picCap;
    QWidget *picSkin;
    QLabel *imgSkin;
    QGroupBox *Frame1;
    std::array<QRadioButton *, 4> Option1;
    QPushButton *Command3;
    QPushButton *Command4;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command6;
    QLabel *Label1;
    // Under the preview area while there is no camera.
    QLabel *lblCamera;

    // The capture window in picCap, and whether its driver connected.
    CaptureWindow *capWnd() const;
    bool connected() const { return connected_; }
    QString skinId() const { return skinId_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void load();
    void connectCamera();
    // Connects driver 0 with the stored format and fills picCap with its picture.
    void startPreview();
    // Cameras coming and going while camtune runs.
    void cameraSourceRemoved(const QString &source);
    void cameraSourceAdded();
    void showCameraLine();
    // Says that `what` needs a camera; true when there is none.
    bool sayNoCamera(const QString &what);
    void Command4_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command6_Click();
    void Option1_Click(int index);

    QButtonGroup *options_;
    QString skinId_;
    bool connected_ = false;
    bool cameraUnplugged_ = false;
    std::unique_ptr<VideoSources> sources_;
    bool unloaded_ = false;
    QPointer<CaptureWindow> capWnd_;
};

} // namespace xq

#pragma once
#include "capture/capture.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSlider;

namespace xq {

// "视频其它设置": one slider per picture control of the connected camera.
// The picture follows a slider at once; OK stores the values for the next
// connection of either program, Cancel puts back what was there.
class VideoSourceDialog : public QDialog {
    Q_OBJECT
public:
    VideoSourceDialog(CaptureWindow *camera, QWidget *parent = nullptr);

    // One row per control, the common ones first (brightness, contrast,
    // saturation, hue, …), the rest in the camera's order.
    QList<CaptureControl> controls;
    QList<QSlider *> sliders;
    QPushButton *cmdDefault;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void accept() override;
    void reject() override;

private:
    void cmdDefault_Click();

    CaptureWindow *camera_;
    QList<QLabel *> values_;
};

// The caption of a control: its Chinese name when it is a common one, the
// driver's own name otherwise.
QString controlCaption(const QString &controlName);

} // namespace xq

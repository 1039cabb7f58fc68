#pragma once
#include "capture/capture.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;

namespace xq {

// "分辨率设置": the picture sizes the connected device offers, each with its
// frame rates; the size and rate it delivers now are marked and selected.
class VideoFormatDialog : public QDialog {
    Q_OBJECT
public:
    VideoFormatDialog(const QList<CaptureFormat> &offered, const CaptureFormat &current, QWidget *parent = nullptr);

    // The size selected with the one rate selected (no rate when the device
    // lists none); a zero width when nothing is selected.
    CaptureFormat chosen() const;

    QListWidget *lstSize;
    QComboBox *cboRate;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

private:
    void lstSize_Changed(int row);

    QList<CaptureFormat> offered_;
    CaptureFormat current_;
};

// "30", "29.97": a frame rate as the dialog shows it, in frames per second.
QString frameRateText(const CaptureFrameRate &rate);

} // namespace xq

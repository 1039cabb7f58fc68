#pragma once
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

namespace xq {

class frmXqpai;
class ShotCue;

// Taking the shots of a photo set on the main screen: the optional
// self-timer, the copy of the preview area, the numbered shot file and the
// step to the next slot or on to the print screen.
class Shooting : public QObject {
    Q_OBJECT
public:
    explicit Shooting(frmXqpai &screen);

    // The shot button (and Enter while it is enabled).
    void cmdShot_Click();
    // The preview area as the screen shows it, 640 × 480: the live picture or
    // the photo, the frame through its region, the credit lines in front.
    // Drawn from the screen's own widgets, so no other window can be in it.
    QImage GrabPreview() const;
    // Writes the last grabbed picture as the shot of the slot in lblValue.
    bool SavPic(QString *error = nullptr);

    // Leaving the shooting stops a running countdown: no shot follows it.
    void cancelSelfTimer();
    bool selfTimerRunning() const { return selfTimer_.isActive(); }
    // The countdown digits and the flash over the live picture.
    const ShotCue &cue() const { return *cue_; }
    const QImage &Picture2() const { return picture2_; }

private:
    void selfTimerTick();
    void takeShot();
    void handOverToPrint();
    void nextSlot();

    frmXqpai &screen_;
    ShotCue *cue_;
    QTimer selfTimer_;
    int startSecond_ = 0;
    bool shotHadFocus_ = false; // 拍照合成 had the focus when the self-timer greyed it
    QImage picture2_;
};

// A picture as a bitmap file, written atomically (an existing file is replaced).
bool SavePictureBmp(const QImage &picture, const QString &path, QString *error = nullptr);

} // namespace xq

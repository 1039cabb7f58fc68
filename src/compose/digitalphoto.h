#pragma once
#include <QImage>
#include <QObject>
#include <QRectF>
#include <array>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QVariantAnimation;
class QWidget;

namespace xq {

class frmXqpai;

// The digital-photo mode of the main screen: a photo file instead of the
// camera under the frame, moved and zoomed with the eight buttons of the
// panel fraPicControl, the keypad or the mouse. The shot copies the screen,
// so the photo is composed with the frame as the live picture would be.
class DigitalPhoto : public QObject {
    Q_OBJECT
public:
    explicit DigitalPhoto(frmXqpai &screen);
    ~DigitalPhoto() override;

    // The hidden image: the loaded photo and the place and size it should
    // have within picPhoto (sizes carry fractions).
    struct Image {
        QImage picture;
        QRectF geometry;
    };

    QWidget *picPhotoShow; // the photo box, painted with the photo stretched to its size
    Image imgPhoto;
    std::array<QLabel *, 8> imgAnNiu;
    QLineEdit *txtStep;

    QString PhotoFile;
    int PhotoNaturalWidth = 0;
    int PhotoNaturalHeight = 0;
    int DragStartX = 0;
    int DragStartWidth = 0;

    // Toggles the mode (the shot button's neighbour cmdSwitch, and the frame
    // selection when the camera is offline).
    void ChangeGet();
    // Runs on every change of chkPhoto, by the user or by the program.
    void chkPhoto_Change(bool checked);
    // Panel button `index` clicked (also keypad 1 ... 8).
    void imgAnNiu_Click(int index);

    void FitPhoto();
    void ZoomPhotoIn();
    void ZoomPhotoOut();
    // Gives the photo box the geometry of imgPhoto; with `repaint` also
    // draws the photo into it stretched, otherwise the box keeps its earlier
    // drawing.
    void SyncPhotoBox(bool repaint);

    // Back to the opened photo, fitted, for the next slot: moves and zooms
    // apply to one shot only.
    void resetForNextSlot();

    // Back in the mode for a retake after the set went to the print screen:
    // the photo of the set shown fitted under the frame.
    void resumeForRetake();

    // Keypad 1 ... 8 (Num Lock on) act as the panel's buttons, laid out like
    // the panel; true when the key was taken.
    bool keypadKey(const QKeyEvent *event);

    // The step of a move or zoom: the number in txtStep, 0 ... 99.
    int step() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool loadPhoto(const QString &file);
    // The photo (the idle picture when none is open) fitted to the preview.
    void showFittedPhoto(bool repaint);
    // Asks for a photo file and puts it under the frame, fitted; false when
    // none was chosen (nothing to open in kiosk mode).
    bool openPhoto();
    void setPressedLook(int index, bool pressed);
    void photoBoxMouse(QEvent *event);
    void animateOpenButton();

    frmXqpai &screen_;
    QVariantAnimation *openAnimation_;
    QPoint dragOffset_; // where the left button holds the photo box
    bool dragging_ = false;
};

} // namespace xq

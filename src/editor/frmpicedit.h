#pragma once
#include <QDialog>
#include <QImage>

class QComboBox;
class QFrame;
class QLabel;
class QScrollBar;

namespace xq {

class CaptionBox;
class ColorButton;
class LQCommand;
class PhotoSurface;

// Opens the photo editor over `owner` on one shot file and waits until it
// closes. Returns true when the edited photo was written back.
bool runPhotoEditor(QWidget *owner, const QString &shotFile);

// The photo editor: captions in any font and colour, free-hand doodles and a
// restore, on one shot; finishing writes the shot back at its own size.
class frmPicEdit : public QDialog {
    Q_OBJECT
public:
    frmPicEdit(QWidget *owner, const QString &shotFile);
    ~frmPicEdit() override;

    QWidget *picView;
    QFrame *picPaper;       // the photo with its border, moved by the scroll bars
    PhotoSurface *surface;  // the photo inside picPaper
    CaptionBox *picWord;
    QScrollBar *vscHeight;
    QScrollBar *hscWidth;
    ColorButton *ColorButton1;
    QComboBox *cobWidth;
    QComboBox *cobStyle;
    LQCommand *cmdPaint;
    LQCommand *cmdRestore;
    LQCommand *cmdFont;
    LQCommand *cmdForeColor;
    LQCommand *cmdAddWord;
    LQCommand *cmdOK;
    LQCommand *cmdCancel;
    QLabel *Label2;

    bool TextPending = false;
    bool PaintMode = false;
    int PenWidth = 0;
    int PenStyle = 0;
    QPoint Last; // LastX, LastY: where the next line segment starts

    // The caption's text (kept apart from what the box shows: an empty
    // answer empties it but leaves a floating box as it was).
    QString captionText() const { return caption_; }
    // The pen the next segment is drawn with.
    QPen pen() const;

    void reject() override; // Escape or a close by the window system abandons

    // A doodle, a stamped caption or a floating one not yet stamped.
    bool hasUnsavedEdits() const;

protected:
    bool event(QEvent *event) override;

private:
    void loadPhoto();
    void placePaper(QScrollBar *bar, int viewLength, int paperLength, bool vertical);
    void cmdAddWord_Click();
    void cmdFont_Click();
    void cmdForeColor_Click();
    void picWord_DblClick();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdRestore_Click();
    void cmdPaint_Click();
    void cobWidth_Click();
    void cobStyle_Click();
    void surfaceMouseMove(Qt::MouseButtons buttons, const QPoint &pos);

    QString shotFile_;
    QImage picR_; // the photo as loaded, for restoring
    QString caption_;
};

} // namespace xq

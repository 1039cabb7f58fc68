#pragma once
#include <QRectF>
#include <QTimer>
#include <QWidget>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace xq {

class LQCommand;

// The template designer: slot boxes on the 640 × 480 canvas, moved and sized
// with the mouse or the six arrow buttons; "完 成" stores them as a new
// template.
class frmMBSet : public QWidget {
    Q_OBJECT
public:
    enum Arrow { Left = 0, Right = 1, Up = 2, Down = 3, Enlarge = 4, Shrink = 5 };

    explicit frmMBSet(QWidget *parent = nullptr);
    ~frmMBSet() override;

    // Where box k is, in canvas pixels. Arrow steps may leave fractions;
    // the widget shows the box at the nearest whole pixels.
    QRectF boxPlace(int k) const { return places_[k]; }
    void placeBox(int k, const QRectF &place);

    // The step of the arrow buttons: the leading number of cobStep's text
    // (0 when there is none), kept within 0 … 640 so boxes never run off
    // beyond what a window can hold.
    double step() const;

    QWidget *picMB;
    QList<QFrame *> imgXK;
    int SelectedSlot = 0;
    std::array<QLabel *, 6> imgAnNiu;
    std::array<QFrame *, 6> Shape1;
    QLineEdit *Text1;
    QLineEdit *Text2;
    QLineEdit *Text3;
    QLineEdit *Text4;
    QLineEdit *Text5;
    QComboBox *cobStep;
    // (0) "添 加", (1) "删 除", (2) "完 成", (3) "取 消", (4) "重 置".
    std::array<LQCommand *, 5> LQCommand1;
    QTimer tmrAnNiu;
    QLabel *Label1;
    QLabel *lblLogo;

signals:
    // The system beep sounded: an enlarge or shrink step was refused.
    void beeped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QFrame *newBox();
    void dropLastBox();
    void addBox();
    void removeLastBox();
    void reset();
    void finish();
    void cancel();
    void arrowClicked(int i);
    void moveSelected(Arrow arrow, double s);
    void hoverArrow(int i);
    bool boxMouse(int k, QEvent *event);
    void removeExtraBoxes();
    void refreshReadouts();
    void leave();

    QList<QRectF> places_;
    QPoint dragStart_;   // pointer, screen coordinates, when the drag began
    QPointF dragOrigin_; // the box's place then
    bool dragging_ = false;
};

} // namespace xq

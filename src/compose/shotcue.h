#pragma once
#include <QTimer>
#include <QWidget>

namespace xq {

// What the customer sees of the self-timer and the shot, over the live
// picture: the seconds left as one large digit, then a short white flash
// when the shot is taken. It lets the mouse through and is never part of
// a shot.
class ShotCue : public QWidget {
    Q_OBJECT
public:
    explicit ShotCue(QWidget *parent);

    // Shows `digit` (3, 2 or 1) until the next digit, the flash or clear().
    void showDigit(int digit);
    // The flash: the whole area white for a moment.
    void flash();
    void clear();

    // The digit on show, 0 when none.
    int digit() const { return digit_; }
    bool flashing() const { return flashTimer_.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int digit_ = 0;
    QTimer flashTimer_;
};

} // namespace xq

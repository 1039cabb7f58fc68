#pragma once
#include <QTimer>
#include <QWidget>

class QLabel;

namespace xq {

// The splash screen: covers the start-up and, two seconds after its timer is
// started, enables the main screen and goes away.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    // The start-up hands over here: focus, then the 2000 ms timer.
    void startHandOver(QWidget *mainScreen);

    QTimer Timer1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onTimer();

    QWidget *main_ = nullptr;
};

} // namespace xq

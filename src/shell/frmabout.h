#pragma once
#include "platform/language.h"

#include <QTimer>
#include <QWidget>

namespace xq {

class LQCommand;

// The about box with its slowly rising credits. While it is open the main
// screen is disabled; closing it enables the main screen again.
class frmAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *owner);
    ~frmAbout() override;

    QTimer Timer1;
    LQCommand *cmdOK;

    // Print position of the credits, in twips (1/15 pixel) of the credits box.
    int creditsY() const { return y_; }
    void tick();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Credits;
    void close();

    QWidget *owner_;
    Credits *Pic1;
    int y_ = 0;
};

// Texts shown by the splash screen and the about box.
QString programVersion(); // major.minor.revision
QString makerName();
QString homePageAddress();
QString mailAddress();

// Rich text of a blue link that opens `address` with the desktop's handler.
QString linkText(const QString &address, const QString &shown = QString());

} // namespace xq

#pragma once
#include "shell/screens.h"

#include <QWidget>
#include <memory>

class QLabel;

namespace xq {

class LQCommand;
class TemplateBrowser;

// Template selection: pages through the templates one at a time, drawn full
// size, and hands the chosen one on to the frame selection.
class frmMBSel : public QWidget {
    Q_OBJECT
public:
    explicit frmMBSel(QWidget *parent = nullptr);
    ~frmMBSel() override;

    LQCommand *cmdPrev;
    LQCommand *cmdNext;
    LQCommand *cmdOK;
    LQCommand *cmdCancel;
    QLabel *Label1;
    QLabel *lblLogo;
    std::unique_ptr<TemplateBrowser> templates; // picMB, imgXK and the template list

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
    void leaveFor(ScreenId screen);
};

} // namespace xq

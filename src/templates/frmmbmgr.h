#pragma once
#include <QWidget>
#include <array>
#include <memory>

class QLabel;

namespace xq {

class LQCommand;
class TemplateBrowser;

// Template manager: pages through the templates as the selection screen
// does and deletes the one on display at once.
class frmMBMgr : public QWidget {
    Q_OBJECT
public:
    explicit frmMBMgr(QWidget *parent = nullptr);
    ~frmMBMgr() override;

    // (0) "上一个", (1) "下一个", (2) "删除", (3) "退出".
    std::array<LQCommand *, 4> LQCommand1;
    QLabel *Label1;
    QLabel *lblLogo;
    std::unique_ptr<TemplateBrowser> templates; // picMB, imgXK and the template list

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void LoadTemplateList();
    void deleteShown();
    void leave();
};

} // namespace xq

#pragma once
#include <QWidget>
#include <array>
#include <functional>

class QKeyEvent;
class QLabel;

namespace xq {

class LQCommand;

// The operator's PIN prompt: a small window in front of the program that
// takes the PIN from the keypad or the keyboard (shown as dots) or from its
// own digit buttons. 确定 (or Enter, which starts on it) checks it: the right
// one closes the prompt and runs `granted`; a wrong one says so, and three in
// a row lock the prompt for a minute. 取消, Esc or keypad "*" close it and run
// `refused`. Neither runs twice; the prompt deletes itself once closed.
class frmPin : public QWidget {
    Q_OBJECT
public:
    frmPin(QWidget *owner, std::function<void()> granted, std::function<void()> refused);

    // What was typed so far, as shown: one dot per digit.
    QString shownDigits() const;

    std::array<LQCommand *, 10> cmdDigit;
    LQCommand *cmdBack;
    LQCommand *cmdOK;
    LQCommand *cmdCancel;
    QLabel *lblDots;
    QLabel *lblMessage;

private:
    void type(int digit);
    void erase();
    void confirm();
    void finish(bool granted);
    bool previewKey(QKeyEvent *event);
    void showLock();

    QString entered_;
    std::function<void()> granted_;
    std::function<void()> refused_;
};

} // namespace xq

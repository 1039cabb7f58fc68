#pragma once
#include <QObject>
#include <Qt>
#include <functional>

class QKeyEvent;
class QWidget;

namespace xq {

// Lets a screen see every key press before its controls do. The handler
// returns true when it took the key; the control then never sees it.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QKeyEvent *)>;
    KeyPreview(QWidget *screen, Handler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *screen_;
    Handler handler_;
};

// The digit (0 to 9) of a keypad key, whatever the Num Lock state: with Num
// Lock off the keypad sends its navigation keys (End for 1, Up for 8, ...),
// and a customer at the keypad must not have to know which state it is in.
// -1 for every other key, the keyboard's own digits and arrows included.
int keypadDigit(int key, Qt::KeyboardModifiers modifiers);

} // namespace xq

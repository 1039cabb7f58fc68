#pragma once
#include <QObject>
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

} // namespace xq

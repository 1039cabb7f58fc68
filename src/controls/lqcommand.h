#pragma once
#include <QColor>
#include <QWidget>

class QLabel;

namespace xq {

// The three-state image button of every screen: a picture for normal, hover
// and pressed looks with a centred caption over it.
class LQCommand : public QWidget {
    Q_OBJECT
public:
    enum Look { Normal = 0, Hover = 1, Pressed = 2 };

    explicit LQCommand(QWidget *parent = nullptr, const QString &caption = QStringLiteral("LQCommand1"));

    QString caption() const;
    void setCaption(const QString &text);
    // The caption colour the screen chose; a disabled button shows its caption
    // grey and keeps this colour for when it is enabled again.
    QColor foreColor() const;
    void setForeColor(const QColor &color);
    void setToolTipText(const QString &text);
    void setCaptionFont(const QFont &font);

    Look look() const { return look_; }
    bool held() const { return held_; }

signals:
    void Click();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseIsOver();
    void MouseGoOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setLook(Look look);
    void placeCaption();
    void pointerLeft();
    void releasePointer();

    QLabel *lblCaption_;
    Look look_ = Normal;
    bool held_ = false;
};

} // namespace xq

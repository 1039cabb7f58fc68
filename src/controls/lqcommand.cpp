#include "controls/lqcommand.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace xq {

// Placeholder drawing until the button artwork lands.
LQCommand::LQCommand(QWidget *parent, const QString &caption)
    : QWidget(parent), lblCaption_(new QLabel(caption, this))
{
    setFocusPolicy(Qt::StrongFocus);
    resize(100, 33);
}

QString LQCommand::caption() const { return lblCaption_->text(); }
void LQCommand::setCaption(const QString &text) { lblCaption_->setText(text); lblCaption_->adjustSize(); }
QColor LQCommand::foreColor() const { return lblCaption_->palette().color(QPalette::WindowText); }
void LQCommand::setForeColor(const QColor &color)
{
    QPalette p = lblCaption_->palette();
    p.setColor(QPalette::WindowText, color);
    lblCaption_->setPalette(p);
}
void LQCommand::setToolTipText(const QString &text) { lblCaption_->setToolTip(text); }
void LQCommand::setCaptionFont(const QFont &font) { lblCaption_->setFont(font); lblCaption_->adjustSize(); centreCaption(); }
void LQCommand::setCommandEnabled(bool enabled)
{
    setEnabled(enabled);
    setForeColor(enabled ? QColor(0, 0, 0) : QColor(0x80, 0x80, 0x80));
}
void LQCommand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), look_ == Pressed ? QColor(90, 140, 200) : look_ == Hover ? QColor(170, 210, 255) : QColor(140, 190, 240));
}
void LQCommand::resizeEvent(QResizeEvent *) { centreCaption(); }
void LQCommand::showEvent(QShowEvent *) { setLook(Normal); }
void LQCommand::focusInEvent(QFocusEvent *) { if (!held_) setLook(Hover); }
void LQCommand::focusOutEvent(QFocusEvent *) { if (!held_) setLook(Normal); }
void LQCommand::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) return;
    setLook(Pressed);
    held_ = true;
}
void LQCommand::mouseMoveEvent(QMouseEvent *) {}
void LQCommand::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || look_ != Pressed) return;
    setLook(Normal);
    held_ = false;
    if (rect().contains(e->position().toPoint())) emit Click();
}
void LQCommand::keyPressEvent(QKeyEvent *e) { emit KeyDown(e->key(), e->modifiers()); }
void LQCommand::setLook(Look look) { look_ = look; update(); }
void LQCommand::centreCaption()
{
    lblCaption_->adjustSize();
    lblCaption_->move((width() - lblCaption_->width()) / 2, (height() - lblCaption_->height()) / 2);
}

void useKeyboardConvention(LQCommand *button)
{
    QObject::connect(button, &LQCommand::KeyDown, button, [button](int key, Qt::KeyboardModifiers mods) {
        if (key == Qt::Key_Down)
            button->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        else if (key == Qt::Key_Up)
            button->previousInFocusChain()->setFocus(Qt::BacktabFocusReason);
        else if (key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Slash && (mods & Qt::KeypadModifier)))
            emit button->Click();
    });
}

} // namespace xq

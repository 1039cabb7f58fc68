#include "controls/lqcommand.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace xq {
namespace {

// The three looks, shared by every button and loaded at the first paint.
const QImage &lookPicture(LQCommand::Look look)
{
    static const QImage pictures[] = {QImage(QStringLiteral(":/controls/up")),
                                      QImage(QStringLiteral(":/controls/over")),
                                      QImage(QStringLiteral(":/controls/down"))};
    return pictures[look == LQCommand::Hover ? 1 : look == LQCommand::Pressed ? 2 : 0];
}

const QColor kDisabledCaption(0x80, 0x80, 0x80);
constexpr int kPressShift = 2;

} // namespace

LQCommand::LQCommand(QWidget *parent, const QString &caption)
    : QWidget(parent), lblCaption_(new QLabel(caption, this))
{
    // Focus comes from the keyboard or from a left press only, so a press of
    // another button leaves the control exactly as it was.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    // Movements over the caption pass through to the control.
    lblCaption_->setMouseTracking(true);
    setMinimumSize(10, 10);
    resize(100, 33);
}

QString LQCommand::caption() const { return lblCaption_->text(); }

void LQCommand::setCaption(const QString &text)
{
    lblCaption_->setText(text);
    placeCaption();
}

QColor LQCommand::foreColor() const { return lblCaption_->palette().color(QPalette::Active, QPalette::WindowText); }

// The caption is a child of the button, so it is disabled whenever the button
// is, by its own state or a parent's: the disabled colour shows grey then and
// the screen's colour comes back on enabling, however the button was enabled.
void LQCommand::setForeColor(const QColor &color)
{
    QPalette palette = lblCaption_->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, color);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledCaption);
    lblCaption_->setPalette(palette);
}

void LQCommand::setToolTipText(const QString &text) { lblCaption_->setToolTip(text); }

void LQCommand::setCaptionFont(const QFont &font)
{
    lblCaption_->setFont(font);
    placeCaption();
}

void LQCommand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The focus shows as the hover look under the program's one focus ring;
    // the button draws no mark of its own.
    p.drawImage(rect(), lookPicture(look_));
}

void LQCommand::resizeEvent(QResizeEvent *) { placeCaption(); }

void LQCommand::showEvent(QShowEvent *) { setLook(Normal); }

void LQCommand::hideEvent(QHideEvent *) { releasePointer(); }

void LQCommand::changeEvent(QEvent *event)
{
    // A disabled control gets no more movements, so it must not keep the mouse.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        releasePointer();
    QWidget::changeEvent(event);
}

void LQCommand::focusInEvent(QFocusEvent *)
{
    if (!held_)
        setLook(Hover);
}

void LQCommand::focusOutEvent(QFocusEvent *)
{
    if (!held_)
        setLook(Normal);
}

void LQCommand::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setLook(Pressed);
    placeCaption();
    held_ = true;
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void LQCommand::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (at.x() < 0 || at.x() > width() || at.y() < 0 || at.y() > height()) {
        pointerLeft();
        return;
    }
    emit MouseMove(event->buttons(), event->modifiers(), at.x(), at.y());
    if (look_ != Hover && !held_)
        setLook(Hover);
    emit mouseIsOver();
    // Holding the mouse lets the control see the movement that leaves it.
    if (mouseGrabber() != this)
        grabMouse();
}

void LQCommand::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || look_ != Pressed)
        return;
    setLook(Normal);
    held_ = false;
    placeCaption();
    const QPoint at = event->position().toPoint();
    if (at.x() > 0 && at.x() < width() && at.y() > 0 && at.y() < height()) {
        setLook(Hover); // as on gaining the focus, which the press gave it
        // A click handler may open a dialog or change screens; a mouse held
        // by this control would keep the pointer from reaching them.
        releasePointer();
        emit Click();
    }
}

void LQCommand::leaveEvent(QEvent *)
{
    // Without the mouse held (after a click, say) the movement out never
    // reaches the control; the leave notice stands in for it.
    if (mouseGrabber() != this && look_ != Normal)
        pointerLeft();
}

void LQCommand::keyPressEvent(QKeyEvent *event) { emit KeyDown(event->key(), event->modifiers()); }

void LQCommand::setLook(Look look)
{
    look_ = look;
    update();
}

// Centred with the halving truncated; shifted down and right while pressed.
void LQCommand::placeCaption()
{
    lblCaption_->adjustSize();
    const int shift = look_ == Pressed ? kPressShift : 0;
    lblCaption_->move((width() - lblCaption_->width()) / 2 + shift, (height() - lblCaption_->height()) / 2 + shift);
}

void LQCommand::pointerLeft()
{
    setLook(Normal);
    held_ = false;
    placeCaption();
    emit MouseGoOut();
    releasePointer();
}

void LQCommand::releasePointer()
{
    if (mouseGrabber() == this)
        releaseMouse();
}

} // namespace xq

#include "shell/screenrules.h"

#include "controls/lqcommand.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <optional>

namespace xq {
namespace {

// The last mouse press a person made anywhere in the program.
struct Press {
    quint64 time;
    QPointF place; // on the display
};
std::optional<Press> lastPress;

// Whether `later` makes a double-click with `first`, by the platform's own
// measure: soon enough and close enough.
bool formsDoubleClick(const Press &first, const Press &later)
{
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    return later.time >= first.time && later.time - first.time < quint64(QApplication::doubleClickInterval()) &&
           qAbs(later.place.x() - first.place.x()) <= distance && qAbs(later.place.y() - first.place.y()) <= distance;
}

bool isPress(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

bool isMouseButton(QEvent::Type type)
{
    return isPress(type) || type == QEvent::MouseButtonRelease;
}

// One screen's rules. It watches the whole program's events, because mouse
// presses go to the control under the pointer, not to the screen.
class ScreenRules : public QObject {
    Q_OBJECT
public:
    static ScreenRules *of(QWidget *screen)
    {
        auto *rules = screen->findChild<ScreenRules *>(QString(), Qt::FindDirectChildrenOnly);
        return rules ? rules : new ScreenRules(screen);
    }

    static const ScreenRules *find(const QWidget *screen)
    {
        return screen->findChild<const ScreenRules *>(QString(), Qt::FindDirectChildrenOnly);
    }

    std::function<void()> cancel;
    QPointer<QWidget> firstFocus;

    void setChain(const QList<LQCommand *> &buttons);
    bool inChain(const QWidget *widget) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScreenRules(QWidget *screen) : QObject(screen), screen_(screen) { qApp->installEventFilter(this); }

    bool onScreen(const QWidget *widget) const;
    bool canTakeFocus(const QWidget *widget) const;
    void takeFocus();
    void clickFocusOnly();
    // Moves the focus `step` (+1 or −1) buttons along the chain from chain
    // position `from` (−1: from the screen itself). False when no button
    // can take it.
    bool moveFocus(qsizetype from, int step);
    void keypadKey(LQCommand *button, int key, Qt::KeyboardModifiers modifiers);
    bool chainKey(QWidget *target, QKeyEvent *event);
    bool guardMouse(QMouseEvent *event);

    QWidget *screen_;
    bool chainSet_ = false;
    QList<QPointer<LQCommand>> chain_;
    QList<QMetaObject::Connection> chainConnections_;
    std::optional<Press> armedSince_; // last press before the screen appeared
    bool swallowing_ = false;           // a press was ignored; so is its release
};

bool ScreenRules::onScreen(const QWidget *widget) const
{
    return widget && widget->window() == screen_;
}

// Enabled, shown and at least partly inside the screen: a control parked
// outside the visible area never takes the focus.
bool ScreenRules::canTakeFocus(const QWidget *widget) const
{
    if (!onScreen(widget) || !widget->isEnabled() || !widget->isVisible())
        return false;
    if (widget == screen_)
        return true;
    return QRect(widget->mapTo(screen_, QPoint(0, 0)), widget->size()).intersects(screen_->rect());
}

void ScreenRules::takeFocus()
{
    QWidget *target = canTakeFocus(firstFocus) ? firstFocus.data() : nullptr;
    for (qsizetype i = 0; !target && i < chain_.size(); ++i)
        if (canTakeFocus(chain_[i]))
            target = chain_[i];
    (target ? target : screen_)->setFocus(Qt::ActiveWindowFocusReason);
    // Without a window manager nothing else gives a new window the keyboard;
    // the platform then hands it over directly once the window is mapped.
    screen_->activateWindow();
}

void ScreenRules::clickFocusOnly()
{
    if (!chainSet_)
        return;
    for (QWidget *widget : screen_->findChildren<QWidget *>()) {
        if (widget->window() != screen_)
            continue; // pop-up lists and other windows keep their own ways
        if (inChain(widget))
            widget->setFocusPolicy(Qt::TabFocus);
        else if (widget->focusPolicy() & Qt::TabFocus)
            widget->setFocusPolicy(Qt::ClickFocus);
    }
}

void ScreenRules::setChain(const QList<LQCommand *> &buttons)
{
    for (const QMetaObject::Connection &c : std::as_const(chainConnections_))
        disconnect(c);
    chainConnections_.clear();
    chain_.clear();
    chainSet_ = true;
    for (LQCommand *button : buttons) {
        chain_.append(button);
        chainConnections_.append(connect(button, &LQCommand::KeyDown, this,
                                         [this, button](int key, Qt::KeyboardModifiers modifiers) {
                                             keypadKey(button, key, modifiers);
                                         }));
    }
    clickFocusOnly();
}

bool ScreenRules::inChain(const QWidget *widget) const
{
    for (const QPointer<LQCommand> &button : chain_)
        if (button == widget)
            return true;
    return false;
}

bool ScreenRules::moveFocus(qsizetype from, int step)
{
    const qsizetype n = chain_.size();
    qsizetype i = from < 0 ? (step > 0 ? -1 : n) : from;
    for (qsizetype tried = 0; tried < n; ++tried) {
        i = ((i + step) % n + n) % n;
        if (canTakeFocus(chain_[i])) {
            chain_[i]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void ScreenRules::keypadKey(LQCommand *button, int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Down)
        moveFocus(chain_.indexOf(button), +1);
    else if (key == Qt::Key_Up)
        moveFocus(chain_.indexOf(button), -1);
    else if (key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Slash && (modifiers & Qt::KeypadModifier)))
        emit button->Click();
}

// Tab on a keypad button follows the chain, as Down does; Up, Down and Tab
// on the screen itself enter the chain.
bool ScreenRules::chainKey(QWidget *target, QKeyEvent *event)
{
    const int key = event->key();
    const bool tab = key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
    const bool backtab = key == Qt::Key_Backtab || (key == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
    if (target == screen_ && QApplication::focusWidget() == screen_) {
        if (tab || key == Qt::Key_Down)
            return moveFocus(-1, +1);
        if (backtab || key == Qt::Key_Up)
            return moveFocus(-1, -1);
        return false;
    }
    if (!tab && !backtab)
        return false;
    for (qsizetype i = 0; i < chain_.size(); ++i)
        if (chain_[i] == target) {
            moveFocus(i, tab ? +1 : -1);
            return true;
        }
    return false;
}

bool ScreenRules::guardMouse(QMouseEvent *event)
{
    if (swallowing_) {
        if (event->type() == QEvent::MouseButtonRelease)
            swallowing_ = false;
        return true;
    }
    if (!isPress(event->type()))
        return false;
    if (event->timestamp() != 0 && armedSince_ &&
        formsDoubleClick(*armedSince_, {event->timestamp(), event->globalPosition()})) {
        swallowing_ = true;
        return true;
    }
    armedSince_.reset();
    return false;
}

bool ScreenRules::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    const QEvent::Type type = event->type();
    if (isMouseButton(type)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (onScreen(widget) && guardMouse(mouse))
            return true;
        if (isPress(type) && mouse->timestamp() != 0)
            lastPress = Press{mouse->timestamp(), mouse->globalPosition()};
        return false;
    }
    if (type == QEvent::KeyPress && onScreen(widget))
        return chainKey(widget, static_cast<QKeyEvent *>(event));
    if (widget != screen_)
        return false;
    switch (type) {
    case QEvent::Show:
        armedSince_ = lastPress;
        swallowing_ = false;
        clickFocusOnly();
        takeFocus();
        return false;
    case QEvent::EnabledChange:
    case QEvent::WindowUnblocked:
        // Enabled again (the about box or the splash screen let it go), or
        // a message box in front of it closed: the keyboard comes back.
        if (screen_->isEnabled() && screen_->isVisible())
            screen_->activateWindow();
        return false;
    case QEvent::Close:
        if (!event->spontaneous())
            return false;
        // The close is refused first; the cancel runs once it is over, since
        // a screen cannot close itself while a close is under way.
        event->ignore();
        if (cancel)
            QMetaObject::invokeMethod(this, cancel, Qt::QueuedConnection);
        return true;
    default:
        return false;
    }
}

} // namespace

void installScreenRules(QWidget *screen, std::function<void()> cancel, QWidget *firstFocus)
{
    ScreenRules *rules = ScreenRules::of(screen);
    rules->cancel = std::move(cancel);
    rules->firstFocus = firstFocus;
}

void setKeypadChain(QWidget *screen, const QList<LQCommand *> &buttons)
{
    ScreenRules::of(screen)->setChain(buttons);
}

bool isKeypadButton(const QWidget *widget)
{
    if (!widget)
        return false;
    const ScreenRules *rules = ScreenRules::find(widget->window());
    return rules && rules->inChain(widget);
}

} // namespace xq

#include "screenrules.moc"

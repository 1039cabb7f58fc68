#include "shell/screenrules.h"

#include "controls/lqcommand.h"
#include "platform/kiosk.h"
#include "platform/keypadkeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyleHints>
#include <QTextEdit>
#include <QWindow>
#include <optional>

namespace xq {
namespace {

// The last mouse press a person made anywhere in the program.
struct Press {
    quint64 time;
    QPointF place; // on the display
};
std::optional<Press> lastPress;

// The property that marks a control as one that deletes or discards.
constexpr const char *kDiscarding = "xqDiscarding";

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

// The one focus mark of the program: a ring round the control with the
// focus, drawn by a see-through widget laid over that control's window, so
// that controls painting themselves (image buttons) wear it too.
class FocusMark : public QWidget {
public:
    static constexpr int kOutside = 5; // pixels of ring beyond the control
    static constexpr int kWidth = 8;   // black 2, yellow 4, black 2

    static void follow(QWidget *focus)
    {
        static QPointer<FocusMark> mark;
        if (!focus || focus->isWindow()) {
            if (mark)
                mark->hide();
            return;
        }
        if (!mark)
            mark = new FocusMark(focus->window());
        mark->track(focus);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == target_) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                place();
                break;
            default:
                break;
            }
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRectF ring = QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0);
        p.setPen(QPen(Qt::black, kWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(ring);
        p.setPen(QPen(QColor(255, 230, 0), kWidth - 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(ring);
    }

private:
    explicit FocusMark(QWidget *window) : QWidget(window)
    {
        setObjectName(QStringLiteral("focusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    void track(QWidget *focus)
    {
        if (target_)
            target_->removeEventFilter(this);
        target_ = focus;
        focus->installEventFilter(this);
        if (parentWidget() != focus->window())
            setParent(focus->window());
        place();
    }

    void place()
    {
        if (!target_ || !target_->isVisible()) {
            hide();
            return;
        }
        // A control at the window's edge wears the ring inside its own edge
        // there, so that no side of it is cut off.
        const QRect around(target_->mapTo(parentWidget(), QPoint(0, 0)), target_->size());
        const QRect outer = around.adjusted(-kOutside, -kOutside, kOutside, kOutside).intersected(parentWidget()->rect());
        setGeometry(outer);
        setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(kWidth, kWidth, -kWidth, -kWidth))));
        raise();
        show();
        update();
    }

    QPointer<QWidget> target_;
};

bool isTextBox(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

bool isCancelKey(const QKeyEvent *event, const QWidget *focus)
{
    if (event->key() == Qt::Key_Escape)
        return true;
    return event->key() == Qt::Key_Asterisk && ((event->modifiers() & Qt::KeypadModifier) || !isTextBox(focus));
}

bool isEnterKey(const QKeyEvent *event)
{
    const int key = event->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter ||
           (key == Qt::Key_Slash && (event->modifiers() & Qt::KeypadModifier));
}

bool isArrow(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

bool vertical(int key) { return key == Qt::Key_Up || key == Qt::Key_Down; }

// Whether the focused control keeps `key` for moving through its own items.
bool keepsArrow(const QWidget *control, int key)
{
    if (qobject_cast<const QAbstractItemView *>(control))
        return true; // it lets the key go at its first and last item
    if (const auto *slider = qobject_cast<const QAbstractSlider *>(control)) {
        if (vertical(key) != (slider->orientation() == Qt::Vertical))
            return false;
        // Up and Right add to the value, unless the controls are inverted
        // (as a scroll bar's are, whose Down scrolls on).
        const bool adds = (key == Qt::Key_Up || key == Qt::Key_Right) != slider->invertedControls();
        return adds ? slider->value() < slider->maximum() : slider->value() > slider->minimum();
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(control)) {
        if (!vertical(key))
            return false;
        return key == Qt::Key_Up ? combo->currentIndex() > 0 : combo->currentIndex() < combo->count() - 1;
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return !vertical(key) && !edit->isReadOnly();
    return false;
}

// A keypad digit with Num Lock on that nothing took moves as the arrow on
// its key: the same key is then sent again as it comes with Num Lock off.
// A text box keeps its digits.
bool digitAsArrow(QWidget *target, const QKeyEvent *event)
{
    const int arrow = keypadArrow(event->key(), event->modifiers());
    if (!arrow || isTextBox(target))
        return false;
    QKeyEvent instead(QEvent::KeyPress, arrow, event->modifiers());
    QCoreApplication::sendEvent(target, &instead);
    return true;
}

// A booth's window minimised (by a window manager's key or menu: it shows no
// button for it) comes back at once: minimising a dialog takes the screen it
// belongs to with it, and the booth would stand empty.
void restoreIfMinimised(QWidget *window)
{
    if (!(window->windowState() & Qt::WindowMinimized) || !kioskMode())
        return;
    QMetaObject::invokeMethod(
        window, [window] { window->setWindowState(window->windowState() & ~Qt::WindowMinimized); },
        Qt::QueuedConnection);
}

// Opens the list of `combo` with the choice `step` away from its current one
// highlighted; nothing is chosen until Enter takes the highlighted one.
void openList(QComboBox *combo, int step)
{
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    const QModelIndex next =
        combo->model()->index(combo->currentIndex() + step, combo->modelColumn(), combo->rootModelIndex());
    if (next.isValid())
        list->setCurrentIndex(next);
}

// Presses `control` as Enter does: clicks, toggles, opens.
void press(QWidget *control)
{
    if (auto *button = qobject_cast<LQCommand *>(control)) {
        emit button->Click();
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        button->click();
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        combo->showPopup();
    } else {
        const QPointF middle = QRectF(control->rect()).center();
        const QPointF global = control->mapToGlobal(middle);
        QPointer<QWidget> alive(control);
        QMouseEvent down(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        if (alive)
            QCoreApplication::sendEvent(control, &up);
    }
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
    std::function<void()> cancelKey;
    std::function<bool(QWidget *, QKeyEvent *)> preview;
    std::function<bool()> busy;
    QPointer<QWidget> firstFocus;

    // What Esc does; false when there is nothing to run.
    bool runCancelKey() const
    {
        const std::function<void()> &run = cancelKey ? cancelKey : cancel;
        if (!run)
            return false;
        run();
        return true;
    }

    void setPath(const QList<QList<QWidget *>> &groups);
    bool inPath(const QWidget *widget) const { return place(widget).group >= 0; }
    // Moves the focus from `control` along the path as `arrow` does.
    void leave(const QWidget *control, int arrow)
    {
        const Place at = place(control);
        if (at.group >= 0)
            arrowAlongPath(at, arrow);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Place {
        qsizetype group = -1, column = -1;
    };

    explicit ScreenRules(QWidget *screen) : QObject(screen), screen_(screen)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            // The whole screen greyed for a moment (while it fills itself):
            // the control goes back to it once the screen is enabled again.
            if (onScreen(old) && old != screen_ && !screen_->isEnabled()) {
                beforeDisabling_ = old;
                return;
            }
            // A control greyed or hidden under the focus: Qt has passed the
            // focus on along its own order; the path's neighbour takes it.
            if (onScreen(old) && inPath(old) && !canTakeFocus(old) && (!now || onScreen(now)))
                moveToNeighbour(old);
        });
    }

    Place place(const QWidget *widget) const;
    bool onScreen(const QWidget *widget) const;
    bool canTakeFocus(const QWidget *widget) const;
    bool mayReturnTo(const QWidget *widget) const;
    void takeFocus();
    void clickFocusOnly();
    void give(QWidget *control, int step);
    // The next group from `group` in direction `step` (−1 from the screen
    // itself) that has a control able to take the focus; it takes it, in
    // `column` where it can.
    bool moveToGroup(qsizetype group, qsizetype column, int step);
    bool moveInGroup(Place at, int step);
    bool moveAlongPath(Place at, int step);
    void moveToNeighbour(const QWidget *gone);
    void returnAfterDialog();
    bool pathKey(QWidget *focus, QKeyEvent *event);
    bool arrowAlongPath(Place at, int key);
    bool key(QWidget *target, QKeyEvent *event);
    bool guardMouse(QMouseEvent *event);

    QWidget *screen_;
    bool pathSet_ = false;
    QList<QList<QPointer<QWidget>>> path_;
    QPointer<QWidget> beforeDialog_; // the focus when a dialog blocked the screen
    QPointer<QWidget> opener_;       // the same, once the dialog has closed
    QPointer<QWidget> beforeDisabling_; // the focus when the screen itself was disabled
    bool returnPending_ = false;     // the screen is to be active again first
    std::optional<Press> armedSince_; // last press before the screen appeared
    bool swallowing_ = false;           // a press was ignored; so is its release
    bool shown_ = false;                // the screen has been on display
};

ScreenRules::Place ScreenRules::place(const QWidget *widget) const
{
    if (!widget)
        return {};
    for (qsizetype g = 0; g < path_.size(); ++g)
        for (qsizetype c = 0; c < path_[g].size(); ++c)
            if (path_[g][c] == widget)
                return {g, c};
    return {};
}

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

bool ScreenRules::mayReturnTo(const QWidget *widget) const
{
    return canTakeFocus(widget) && !widget->property(kDiscarding).toBool();
}

void ScreenRules::takeFocus()
{
    QWidget *target = canTakeFocus(firstFocus) ? firstFocus.data() : nullptr;
    for (qsizetype g = 0; !target && g < path_.size(); ++g)
        for (qsizetype c = 0; !target && c < path_[g].size(); ++c)
            if (mayReturnTo(path_[g][c]))
                target = path_[g][c];
    (target ? target : screen_)->setFocus(Qt::ActiveWindowFocusReason);
    // Without a window manager nothing else gives a new window the keyboard;
    // the platform then hands it over directly once the window is mapped.
    screen_->activateWindow();
}

void ScreenRules::clickFocusOnly()
{
    if (!pathSet_)
        return;
    for (QWidget *widget : screen_->findChildren<QWidget *>()) {
        if (widget->window() != screen_)
            continue; // pop-up lists and other windows keep their own ways
        if (inPath(widget))
            widget->setFocusPolicy(qobject_cast<LQCommand *>(widget) ? Qt::TabFocus : Qt::StrongFocus);
        else if (widget->focusPolicy() & Qt::TabFocus)
            widget->setFocusPolicy(Qt::ClickFocus);
    }
}

void ScreenRules::setPath(const QList<QList<QWidget *>> &groups)
{
    path_.clear();
    pathSet_ = true;
    for (const QList<QWidget *> &group : groups) {
        QList<QPointer<QWidget>> row;
        for (QWidget *control : group)
            if (control)
                row.append(control);
        if (!row.isEmpty())
            path_.append(row);
    }
    clickFocusOnly();
}

void ScreenRules::give(QWidget *control, int step)
{
    control->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool ScreenRules::moveToGroup(qsizetype group, qsizetype column, int step)
{
    const qsizetype n = path_.size();
    qsizetype g = group < 0 ? (step > 0 ? -1 : n) : group;
    for (qsizetype tried = 0; tried < n; ++tried) {
        g = ((g + step) % n + n) % n;
        const QList<QPointer<QWidget>> &row = path_[g];
        if (column >= 0 && canTakeFocus(row.value(qMin(column, row.size() - 1)))) {
            give(row[qMin(column, row.size() - 1)], step);
            return true;
        }
        for (const QPointer<QWidget> &control : row)
            if (canTakeFocus(control)) {
                give(control, step);
                return true;
            }
    }
    return false;
}

bool ScreenRules::moveInGroup(Place at, int step)
{
    const QList<QPointer<QWidget>> &row = path_[at.group];
    const qsizetype n = row.size();
    for (qsizetype c = at.column, tried = 1; tried < n; ++tried) {
        c = ((c + step) % n + n) % n;
        if (canTakeFocus(row[c])) {
            give(row[c], step);
            return true;
        }
    }
    return false;
}

bool ScreenRules::moveAlongPath(Place at, int step)
{
    QList<QWidget *> flat;
    qsizetype from = -1;
    for (qsizetype g = 0; g < path_.size(); ++g)
        for (qsizetype c = 0; c < path_[g].size(); ++c) {
            if (g == at.group && c == at.column)
                from = flat.size();
            flat.append(path_[g][c]);
        }
    const qsizetype n = flat.size();
    qsizetype i = from < 0 ? (step > 0 ? -1 : n) : from;
    for (qsizetype tried = 0; tried < n; ++tried) {
        i = ((i + step) % n + n) % n;
        if (canTakeFocus(flat[i])) {
            give(flat[i], step);
            return true;
        }
    }
    return false;
}

void ScreenRules::moveToNeighbour(const QWidget *gone)
{
    const Place at = place(gone);
    if (at.group < 0 || !screen_->isVisible() || !screen_->isEnabled())
        return;
    const QList<QPointer<QWidget>> &row = path_[at.group];
    for (qsizetype c = at.column + 1; c < row.size(); ++c)
        if (canTakeFocus(row[c]))
            return give(row[c], +1);
    for (qsizetype c = at.column - 1; c >= 0; --c)
        if (canTakeFocus(row[c]))
            return give(row[c], -1);
    if (!moveToGroup(at.group, -1, +1))
        screen_->setFocus(Qt::OtherFocusReason);
}

// A dialog in front of the screen closed: the control that opened it has the
// focus again, unless it discards; then its neighbour has it.
void ScreenRules::returnAfterDialog()
{
    QWidget *opener = opener_;
    if (mayReturnTo(opener))
        return opener->setFocus(Qt::ActiveWindowFocusReason);
    if (opener && onScreen(opener) && inPath(opener)) {
        moveToNeighbour(opener);
        if (QApplication::focusWidget() && !QApplication::focusWidget()->property(kDiscarding).toBool())
            return;
    }
    QWidget *focus = screen_->focusWidget();
    if (!mayReturnTo(focus) && focus != screen_)
        takeFocus();
}

bool ScreenRules::pathKey(QWidget *focus, QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool tab = key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier);
    const bool backtab = key == Qt::Key_Backtab || (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier));
    const Place at = place(focus);
    if (focus != screen_ && isArrow(key) && keepsArrow(focus, key)) {
        auto *combo = qobject_cast<QComboBox *>(focus);
        if (!combo || at.group < 0)
            return false;
        openList(combo, key == Qt::Key_Down ? +1 : -1);
        return true;
    }
    if (focus == screen_ || at.group < 0) {
        // From the screen itself (or a control a click gave the focus), the
        // path starts at its ends.
        if (tab || key == Qt::Key_Down)
            return moveToGroup(-1, -1, +1) || focus == screen_;
        if (backtab || key == Qt::Key_Up)
            return moveToGroup(-1, -1, -1) || focus == screen_;
        return false;
    }
    if (tab || backtab)
        return moveAlongPath(at, tab ? +1 : -1);
    if (isEnterKey(event)) {
        if (qobject_cast<QAbstractItemView *>(focus) || qobject_cast<QAbstractSlider *>(focus)) {
            // A list opens its current item on Enter itself, a slider has
            // nothing to press; both let the key go on, to the default
            // button of a dialog.
            if (event->key() != Qt::Key_Slash)
                return false;
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
            QCoreApplication::sendEvent(focus, &enter);
            return true;
        }
        press(focus);
        return true;
    }
    return isArrow(key) && arrowAlongPath(at, key);
}

bool ScreenRules::arrowAlongPath(Place at, int key)
{
    if (vertical(key)) {
        moveToGroup(at.group, at.column, key == Qt::Key_Down ? +1 : -1);
        return true;
    }
    if (path_[at.group].size() < 2)
        return false;
    moveInGroup(at, key == Qt::Key_Right ? +1 : -1);
    return true;
}

// A key press on the screen, as it is delivered: first to the control with
// the focus (or the screen), then, when that control lets it go, to its
// parents in turn. Only a control that let the key go makes a parent of it
// see the key, so a parent of the focus sees the same press a second time.
bool ScreenRules::key(QWidget *target, QKeyEvent *event)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && target != focus && target->isAncestorOf(focus)) {
        // A list at its first or last item let the arrow go.
        if (!isArrow(event->key()) || !keepsArrow(focus, event->key()))
            return false;
        const Place at = place(focus);
        return at.group >= 0 && arrowAlongPath(at, event->key());
    }
    if (preview && preview(target, event))
        return true;
    if (isCancelKey(event, target)) {
        runCancelKey();
        return true;
    }
    return digitAsArrow(target, event) || pathKey(target, event);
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
    if (type == QEvent::KeyPress && onScreen(widget)) {
        // A key the window system sent on to a screen that has just handed
        // over (the next one not yet active) was meant for the next screen:
        // pressed on the hidden one it would open a second copy of it. (A
        // screen never shown is one a test drives directly.)
        if (shown_ && !screen_->isVisible())
            return true;
        return key(widget, static_cast<QKeyEvent *>(event));
    }
    if (widget != screen_)
        return false;
    switch (type) {
    case QEvent::WindowStateChange:
        restoreIfMinimised(screen_);
        return false;
    case QEvent::Show:
        shown_ = true;
        armedSince_ = lastPress;
        swallowing_ = false;
        returnPending_ = false; // shown anew, the screen starts from its first focus
        clickFocusOnly();
        takeFocus();
        return false;
    case QEvent::WindowBlocked:
        beforeDialog_ = screen_->focusWidget();
        returnPending_ = false;
        return false;
    case QEvent::WindowActivate:
        // A screen may set its own focus when it becomes active again; the
        // control that opened the dialog takes it back once that is done.
        if (returnPending_) {
            returnPending_ = false;
            QMetaObject::invokeMethod(this, [this] { returnAfterDialog(); }, Qt::QueuedConnection);
        }
        return false;
    case QEvent::EnabledChange:
    case QEvent::WindowUnblocked:
        // Enabled again (the about box or the splash screen let it go), or
        // a dialog in front of it closed: the keyboard comes back.
        if (screen_->isEnabled() && screen_->isVisible()) {
            if (type == QEvent::WindowUnblocked) {
                opener_ = beforeDialog_;
                returnPending_ = true;
                returnAfterDialog();
            } else if (QWidget *focus = screen_->focusWidget(); !focus || focus == screen_) {
                // Greyed before it was active (a window manager activates
                // a window later than it is shown, the main screen is greyed
                // at start), no control had the focus to keep: the screen
                // takes it as when shown.
                if (canTakeFocus(beforeDisabling_))
                    beforeDisabling_->setFocus(Qt::OtherFocusReason);
                else
                    takeFocus();
            }
            beforeDisabling_ = nullptr;
            screen_->activateWindow();
        }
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

// Dialogs and pop-up lists the studio opens without rules of their own
// (message boxes, file, colour and font dialogs, a combo box's list): keypad
// "*" is their Esc and keypad "/" their Enter, as on the screens, and a modal
// one takes the keyboard when shown, with or without a window manager.
class PlainWindowKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // A booth's dialog has no title bar, so a window manager gives it no
    // minimise or close button (minimising a dialog takes the screen it
    // belongs to with it), and it stays above the booth's screens. Set as it
    // is shown, before the window system sees it; the window is not made anew.
    static void keepDialogInFront(QWidget *dialog)
    {
        const Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
        if (dialog->windowFlags() == flags)
            return;
        dialog->overrideWindowFlags(flags);
        if (QWindow *window = dialog->windowHandle())
            window->setFlags(flags);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::KeyPress && type != QEvent::WindowStateChange) ||
            !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (ScreenRules::find(widget->window()))
            return false;
        if (type == QEvent::WindowStateChange) {
            if (widget->isWindow() && widget->windowType() == Qt::Dialog)
                restoreIfMinimised(widget);
            return false;
        }
        if (type == QEvent::Show) {
            if (widget->isWindow() && widget->windowType() == Qt::Dialog && kioskMode())
                keepDialogInFront(widget);
            if (widget->isWindow() && widget->isModal())
                widget->activateWindow();
            return false;
        }
        const auto *key = static_cast<QKeyEvent *>(event);
        if (leavesList(widget, key->key()) || digitAsArrow(widget, key))
            return true;
        if (!(key->modifiers() & Qt::KeypadModifier))
            return false;
        if (key->key() == Qt::Key_Asterisk)
            return sendInstead(widget, Qt::Key_Escape, Qt::NoModifier);
        if (key->key() == Qt::Key_Slash && !isTextBox(widget))
            return sendInstead(widget, Qt::Key_Enter, Qt::KeypadModifier);
        return false;
    }

private:
    // Up on the first choice of a combo box's open list, or Down on its last,
    // closes the list unchanged and moves along the combo box's path, as the
    // arrow does at the ends of any list.
    static bool leavesList(QWidget *widget, int key)
    {
        auto *combo = qobject_cast<QComboBox *>(widget->window()->parentWidget());
        if (!combo || !vertical(key) || combo->view() != widget)
            return false;
        auto *rules = combo->window()->findChild<ScreenRules *>(QString(), Qt::FindDirectChildrenOnly);
        if (!rules || !rules->inPath(combo))
            return false;
        const int row = combo->view()->currentIndex().row();
        if (key == Qt::Key_Up ? row > 0 : row < combo->count() - 1)
            return false;
        combo->hidePopup();
        rules->leave(combo, key);
        return true;
    }

    static bool sendInstead(QWidget *target, int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(target, &press);
        return true;
    }
};

} // namespace

void installScreenRules(QWidget *screen, std::function<void()> cancel, QWidget *firstFocus)
{
    static const bool markFollows = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp,
                         [](QWidget *, QWidget *now) { FocusMark::follow(now); });
        qApp->installEventFilter(new PlainWindowKeys(qApp));
        return true;
    }();
    Q_UNUSED(markFollows);
    ScreenRules *rules = ScreenRules::of(screen);
    rules->cancel = std::move(cancel);
    rules->firstFocus = firstFocus;
}

void setCancelKey(QWidget *screen, std::function<void()> cancel)
{
    ScreenRules::of(screen)->cancelKey = std::move(cancel);
}

void setKeyPreview(QWidget *screen, std::function<bool(QWidget *, QKeyEvent *)> handler)
{
    ScreenRules::of(screen)->preview = std::move(handler);
}

void setBusyWhile(QWidget *screen, std::function<bool()> busy)
{
    ScreenRules::of(screen)->busy = std::move(busy);
}

bool isScreen(const QWidget *window)
{
    return window && ScreenRules::find(window);
}

bool screenBusy(const QWidget *window)
{
    const ScreenRules *rules = window ? ScreenRules::find(window) : nullptr;
    return rules && rules->busy && rules->busy();
}

bool runScreenCancel(QWidget *screen)
{
    const ScreenRules *rules = screen ? ScreenRules::find(screen) : nullptr;
    return rules && rules->runCancelKey();
}

void setKeypadPath(QWidget *screen, const QList<QList<QWidget *>> &groups)
{
    ScreenRules::of(screen)->setPath(groups);
}

void markDiscarding(QWidget *control)
{
    control->setProperty(kDiscarding, true);
}

bool inKeypadPath(const QWidget *widget)
{
    if (!widget)
        return false;
    const ScreenRules *rules = ScreenRules::find(widget->window());
    return rules && rules->inPath(widget);
}

} // namespace xq

#include "screenrules.moc"

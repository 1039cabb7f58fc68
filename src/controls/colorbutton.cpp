#include "controls/colorbutton.h"

#include "controls/colorvalue.h"
#include "controls/commondialogs.h"
#include "platform/keypadkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <qdrawutil.h>

#include <algorithm>
#include <array>

namespace xq {
namespace {

constexpr QSize PaletteSize(94, 141);
constexpr int OtherCell = 21;
constexpr int White = 0xFFFFFF;

struct Cell {
    QRect outer;
    QRect inner;
    int color;
};

// Cells 1 to 20 are four columns by five rows, row by row; cell 21 is
// "Other...". Index 0 stands for "no cell".
const std::array<Cell, 22> &cells()
{
    static const std::array<Cell, 22> table = [] {
        constexpr int rgb[20][3] = {
            {255, 255, 255}, {0, 0, 0},       {192, 192, 192}, {128, 128, 128}, //
            {255, 0, 0},     {128, 0, 0},     {255, 255, 0},   {128, 128, 0},   //
            {0, 255, 0},     {0, 128, 0},     {0, 255, 255},   {0, 128, 128},   //
            {0, 0, 255},     {0, 0, 128},     {255, 0, 255},   {128, 0, 128},   //
            {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
        };
        std::array<Cell, 22> t{};
        for (int i = 0; i < 20; ++i) {
            const int x = 22 * (i % 4), y = 22 * (i / 4);
            t[i + 1] = {QRect(x + 4, y + 4, 20, 20), QRect(x + 6, y + 6, 16, 16),
                        valueFromColor(QColor(rgb[i][0], rgb[i][1], rgb[i][2]))};
        }
        t[OtherCell] = {QRect(4, 116, 64, 21), QRect(8, 120, 56, 14), 0};
        return t;
    }();
    return table;
}

int cellAt(const QPoint &point)
{
    for (int i = 1; i <= OtherCell; ++i)
        if (cells()[i].outer.contains(point))
            return i;
    return 0;
}

// The arrow a key stands for in the palette: the arrow keys (the keypad's
// with Num Lock off), and keypad 8, 2, 4 and 6 with Num Lock on. 0 for any
// other key.
int arrowOf(const QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)
        return key;
    return keypadArrow(key, event->modifiers());
}

// The cell an arrow moves the highlight to from `cell`: Left and Right go
// through the cells in order, Up and Down by rows, "Other..." being the row
// below the colours; both ways wrap round.
int cellBeside(int cell, int arrow)
{
    switch (arrow) {
    case Qt::Key_Right: return cell % OtherCell + 1;
    case Qt::Key_Left: return (cell + OtherCell - 2) % OtherCell + 1;
    case Qt::Key_Down: return cell == OtherCell ? 1 : cell > 16 ? OtherCell : cell + 4;
    case Qt::Key_Up: return cell == OtherCell ? 17 : cell <= 4 ? OtherCell : cell - 4;
    default: return cell;
    }
}

// A one-pixel outline on the pixels of `r`'s edge.
void outline(QPainter &p, const QRect &r, const QColor &color)
{
    p.fillRect(r.left(), r.top(), r.width(), 1, color);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, color);
    p.fillRect(r.left(), r.top(), 1, r.height(), color);
    p.fillRect(r.right(), r.top(), 1, r.height(), color);
}

} // namespace

// The palette: a borderless tool window that holds the pointer while open,
// so the next press and release anywhere come here.
class ColorPalette final : public QWidget {
public:
    explicit ColorPalette(ColorButton *owner)
        : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
          owner_(owner)
    {
        // The button keeps the keyboard focus while the palette is open.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setMouseTracking(true);
        setFixedSize(PaletteSize);
    }

    // The keypad's arrow: the first one shows the highlight on the button's
    // colour (the first cell when it is none of them), every next one moves it.
    void moveHighlight(int arrow, int selectedColor)
    {
        if (highlighted_ == 0) {
            const auto &all = cells();
            const auto found = std::find_if(all.begin() + 1, all.begin() + OtherCell,
                                            [selectedColor](const Cell &c) { return c.color == selectedColor; });
            highlighted_ = found == all.begin() + OtherCell ? 1 : int(found - all.begin());
        } else {
            highlighted_ = cellBeside(highlighted_, arrow);
        }
        byKeys_ = true;
        update();
    }

    // Enter: takes the highlighted colour, or opens the colour dialog on
    // "Other..."; with nothing highlighted it only closes the palette.
    void takeHighlighted()
    {
        if (highlighted_ == OtherCell) {
            owner_->pickOther();
            return;
        }
        owner_->closePalette();
        if (highlighted_ > 0)
            owner_->pick(cells()[highlighted_].color);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        qDrawWinPanel(&p, rect(), palette(), false);
        for (int i = 1; i < OtherCell; ++i) {
            const Cell &cell = cells()[i];
            qDrawWinPanel(&p, cell.outer, palette(), true);
            p.fillRect(cell.inner, colorFromValue(cell.color));
        }
        const Cell &other = cells()[OtherCell];
        qDrawWinPanel(&p, other.outer, palette(), false);
        p.setPen(Qt::black);
        p.drawText(other.inner, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Other..."));
        // "Other..." wears the highlight only when the keys put it there:
        // under the pointer its raised edge is enough, at the keypad it is
        // the only sign of where Enter goes.
        if (highlighted_ > 0 && (highlighted_ < OtherCell || byKeys_)) {
            const QRect r = cells()[highlighted_].outer;
            outline(p, r, Qt::black);
            outline(p, r.adjusted(1, 1, -1, -1), Qt::white);
            outline(p, r.adjusted(2, 2, -2, -2), Qt::black);
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Off every cell the highlight stays where it was.
        const int cell = cellAt(event->position().toPoint());
        if (cell == 0 || cell == highlighted_)
            return;
        highlighted_ = cell;
        byKeys_ = false;
        update();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (highlighted_ == OtherCell && cells()[OtherCell].outer.contains(event->position().toPoint()))
            owner_->pickOther();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const bool picked = event->button() == Qt::LeftButton && highlighted_ > 0 && highlighted_ < OtherCell
                            && rect().contains(event->position().toPoint());
        // Closed before the pick is announced, so a handler finds the pointer free.
        owner_->closePalette();
        if (picked)
            owner_->pick(cells()[highlighted_].color);
    }

private:
    ColorButton *owner_;
    int highlighted_ = 0; // kept from one opening to the next
    bool byKeys_ = false; // the keypad's arrows put the highlight there
};

ColorButton::ColorButton(QWidget *parent) : QWidget(parent), palette_(new ColorPalette(this))
{
    setFocusPolicy(Qt::StrongFocus);
    resize(100, 21);
}

ColorButton::~ColorButton()
{
    closePalette();
}

void ColorButton::setSelectedColor(int color)
{
    selectedColor_ = color;
    update();
}

bool ColorButton::isPaletteOpen() const { return palette_->isVisible(); }

QWidget *ColorButton::paletteWindow() const { return palette_; }

QPoint ColorButton::palettePosition(const QRect &button, const QSize &palette, const QRect &screen)
{
    const int screenRight = screen.x() + screen.width();
    const int buttonBottom = button.y() + button.height();
    const int top = buttonBottom + palette.height() <= screen.y() + screen.height() ? buttonBottom
                                                                                     : button.y() - palette.height();
    int left;
    if (palette.width() >= button.width()) {
        left = std::max(button.x(), screen.x());
        if (left + palette.width() > screenRight)
            left = screenRight - palette.width();
    } else {
        const int right = std::min(button.x() + button.width(), screenRight);
        left = std::max(right - palette.width(), screen.x());
    }
    return QPoint(left, top);
}

void ColorButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height(), m = h / 2, o = pressed_ ? 1 : 0;
    // Corners are inclusive pixel positions.
    const auto box = [o](int x1, int y1, int x2, int y2) { return QRect(QPoint(x1 + o, y1 + o), QPoint(x2 + o, y2 + o)); };
    p.fillRect(rect(), palette().color(QPalette::Button));
    outline(p, box(5, 4, w - 16, h - 5), Qt::black);
    p.fillRect(box(6, 5, w - 17, h - 6), colorFromValue(selectedColor_));
    p.fillRect(box(w - 12, 4, w - 12, h - 5), palette().color(QPalette::Dark));
    p.fillRect(box(w - 11, 4, w - 11, h - 5), palette().color(QPalette::Light));
    p.fillRect(box(w - 9, m - 1, w - 5, m - 1), Qt::black);
    p.fillRect(box(w - 8, m, w - 6, m), Qt::black);
    p.fillRect(box(w - 7, m + 1, w - 7, m + 1), Qt::black);
    qDrawWinPanel(&p, rect(), palette(), pressed_);
    if (hasFocus() && !isPaletteOpen()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void ColorButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    update();
}

void ColorButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint()))
        togglePalette();
}

void ColorButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        togglePalette();
    else
        event->ignore(); // the screen's keys stay the screen's
}

void ColorButton::focusInEvent(QFocusEvent *)
{
    update();
}

void ColorButton::focusOutEvent(QFocusEvent *)
{
    // Some platforms activate the palette when it shows although it asks
    // not to be: that is no leaving of the button, so the screen gets the
    // keyboard back and the palette stays.
    if (isPaletteOpen() && QApplication::activeWindow() == palette_) {
        window()->activateWindow();
        return;
    }
    closePalette();
    update();
}

// While the palette is open it has the keypad: the arrows move its
// highlight, Enter (keypad Enter, keypad "/") takes the highlighted cell, Esc
// and "*" close it unchanged. These keys go no further: this filter is
// installed last, so it sees them before the screen's own key handling and
// shortcuts, which have them again once the palette is closed. Space still
// reaches the button, which closes the palette as a click does.
bool ColorButton::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const int arrow = arrowOf(key);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                       (key->key() == Qt::Key_Slash && (key->modifiers() & Qt::KeypadModifier));
    const bool cancel = key->key() == Qt::Key_Escape || key->key() == Qt::Key_Asterisk;
    if (!arrow && !enter && !cancel)
        return QWidget::eventFilter(watched, event);
    event->accept(); // an accepted override keeps shortcuts from firing
    if (event->type() != QEvent::KeyPress)
        return true;
    if (arrow)
        palette_->moveHighlight(arrow, selectedColor_);
    else if (enter)
        palette_->takeHighlighted();
    else
        closePalette();
    return true;
}

void ColorButton::togglePalette()
{
    if (isPaletteOpen())
        closePalette();
    else
        openPalette();
}

void ColorButton::openPalette()
{
    palette_->move(palettePosition(QRect(mapToGlobal(QPoint(0, 0)), size()), PaletteSize, screen()->geometry()));
    palette_->show();
    palette_->raise();
    palette_->grabMouse();
    qApp->installEventFilter(this);
    update();
}

void ColorButton::closePalette()
{
    if (!isPaletteOpen())
        return;
    qApp->removeEventFilter(this);
    palette_->releaseMouse();
    palette_->hide();
    update();
}

void ColorButton::pick(int color)
{
    setSelectedColor(color);
    emit ColorPicked();
}

void ColorButton::pickOther()
{
    closePalette();
    const int color = ShowColorDialog(window(), selectedColor_, White);
    if (color != -1)
        pick(color);
}

} // namespace xq

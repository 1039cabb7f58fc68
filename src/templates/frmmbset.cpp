/*
 * Builds the template designer: a 640 × 480 canvas of pale green slot boxes, an arrow panel,
 * read-only readouts of the selected box and five command buttons. places_ holds each box's exact
 * rect in step with imgXK, index for index, and placeBox updates both; the widget geometry is the
 * rect rounded half to even. Arrow clicks and box mouse events reach the screen through its event
 * filter, change the rect of SelectedSlot and then refresh the readouts. finish writes the whole
 * design in one transaction and then, like cancel, leaves for the main screen; closing cuts the
 * design back to box 0.
 */
#include "templates/frmmbset.h"

#include "controls/lqcommand.h"
#include "platform/fonts.h"
#include "platform/keyboard.h"
#include "platform/prompts.h"
#include "platform/rounding.h"
#include "platform/sound.h"
#include "shell/appstate.h"
#include "shell/screenrules.h"
#include "shell/screens.h"
#include "shell/screenwidgets.h"
#include "shell/skins.h"
#include "templates/screenparts.h"
#include "templates/templatedb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

namespace xq {
namespace {

// Upper bound of step(); Left and Right stop at the canvas edges, so a step wider than the canvas
// would move no further than one of 640.
constexpr double kMaxStep = 640;
// Background of every slot box, set in newBox.
const QColor kBoxColor(160, 255, 160);
const QColor kReadoutColor(255, 248, 240);

// The 4 : 3 height of a box `width` wide, as the arrow buttons compute it.
double fourToThreeHeight(double width)
{
    // Worked: width 201 gives 201 × 240 = 48240, over 320 is 150.75, floor 150; width 206 gives
    // 154.5, so 154. Enlarge and Shrink recompute height only from width, so a box of any other
    // shape is forced back to 4 : 3 on its first resize.
    return std::floor(roundHalfEven(width * 240) / 320.0);
}

QString readoutText(double value)
{
    // Twelve significant digits in 'g' form drop trailing zeros: 224.0 shows as "224", 150.75 as
    // "150.75".
    return QString::number(value, 'g', 12);
}

// The six 30 × 30 arrow pictures: left, right, up, down, enlarge, shrink.
QPixmap arrowPicture(int arrow)
{
    QPixmap picture(30, 30);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 90, 170), 1));
    painter.setBrush(QColor(200, 225, 255));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 27, 27), 5, 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 70, 150));
    // Indexed by Arrow: Left, Right, Up, Down, each a triangle pointing that way inside the 30 ×
    // 30 picture.
    static const QPolygonF triangles[4] = {
        QPolygonF({QPointF(8, 15), QPointF(20, 7), QPointF(20, 23)}),
        QPolygonF({QPointF(22, 15), QPointF(10, 7), QPointF(10, 23)}),
        QPolygonF({QPointF(15, 8), QPointF(7, 20), QPointF(23, 20)}),
        QPolygonF({QPointF(15, 22), QPointF(7, 10), QPointF(23, 10)}),
    };
    if (arrow < 4) {
        painter.drawPolygon(triangles[arrow]);
    } else {
        // Enlarge and Shrink share the horizontal bar; Enlarge adds the vertical one to make a
        // plus, Shrink stays a minus.
        painter.drawRect(QRectF(7, 13, 16, 4));
        if (arrow == frmMBSet::Enlarge)
            painter.drawRect(QRectF(13, 7, 4, 16));
    }
    return picture;
}

QLineEdit *readout(QWidget *screen, const char *name, int top, const QString &toolTip)
{
    auto *box = new QLineEdit(screen);
    box->setObjectName(QLatin1String(name));
    // Every readout sits in the same column at x 740, 31 × 18; only the top differs, 18 pixels
    // apart from 130 down.
    box->setGeometry(740, top, 31, 18);
    box->setReadOnly(true);
    box->setToolTip(toolTip);
    box->setFont(uiFont(QStringLiteral("宋体"), 9));
    return box;
}

} // namespace

frmMBSet::frmMBSet(QWidget *parent) : QWidget(parent)
{
    setUpTemplateScreen(this, QStringLiteral("frmMBSet"));
    setStyleSheet(QStringLiteral("QLineEdit { background: rgb(255, 248, 240); border: 1px solid rgb(128, 128, 128);"
                                 " padding: 0px; }"));
    picMB = makeCanvas(this);

    // Indexed by Arrow; Up sits to the right of Down, which is why the keypad path lists index 3
    // before 2.
    static const QPoint arrowPlaces[6] = {{724, 36}, {754, 36}, {754, 66}, {724, 66}, {724, 95}, {754, 95}};
    static const char *const arrowTips[6] = {"左移", "右移", "上移", "下移", "放大", "缩小"};
    for (int i = 0; i < 6; ++i) {
        imgAnNiu[i] = new QLabel(this);
        imgAnNiu[i]->setObjectName(QStringLiteral("imgAnNiu_%1").arg(i));
        imgAnNiu[i]->setGeometry(QRect(arrowPlaces[i], QSize(30, 30)));
        imgAnNiu[i]->setPixmap(arrowPicture(i));
        imgAnNiu[i]->setAlignment(Qt::AlignCenter);
        imgAnNiu[i]->setToolTip(QString::fromUtf8(arrowTips[i]));
        imgAnNiu[i]->setCursor(Qt::PointingHandCursor);
        imgAnNiu[i]->setMouseTracking(true);
        imgAnNiu[i]->installEventFilter(this);
        // Shape1[i] is the hover mark laid exactly over arrow i; it lets mouse events through so
        // the arrow label beneath still receives them.
        Shape1[i] = new QFrame(this);
        Shape1[i]->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        Shape1[i]->setGeometry(imgAnNiu[i]->geometry());
        Shape1[i]->setFrameShape(QFrame::Box);
        Shape1[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    Text5 = readout(this, "Text5", 130, QStringLiteral("当前选定像框编号"));
    Text1 = readout(this, "Text1", 148, QStringLiteral("左上角X坐标"));
    Text2 = readout(this, "Text2", 166, QStringLiteral("左上角Y坐标"));
    Text3 = readout(this, "Text3", 184, QStringLiteral("相框宽度"));
    Text4 = readout(this, "Text4", 202, QStringLiteral("相框高度"));
    cobStep = new QComboBox(this);
    cobStep->setObjectName(QStringLiteral("cobStep"));
    cobStep->setGeometry(738, 224, 37, 20);
    cobStep->setEditable(true);
    // Typed text stays edit text only and never becomes a list item; step() reads whatever text is
    // there.
    cobStep->setInsertPolicy(QComboBox::NoInsert);
    cobStep->setFont(uiFont(QStringLiteral("宋体"), 9));
    setListColors(cobStep, QColor(255, 248, 240));
    for (int i = 1; i <= 10; ++i)
        cobStep->addItem(QString::number(i));
    cobStep->setToolTip(QStringLiteral("移动、缩放步长"));

    const struct {
        int top;
        const char *caption;
        QColor color;
    } buttons[5] = {{362, "添 加", QColor(0, 128, 0)},
                    {402, "删 除", QColor(128, 0, 0)},
                    {442, "完 成", QColor(0, 0, 128)},
                    {482, "取 消", QColor(255, 0, 0)},
                    {322, "重 置", QColor(255, 0, 255)}};
    for (int i = 0; i < 5; ++i)
        LQCommand1[i] = makeButton(this, QStringLiteral("LQCommand1_%1").arg(i), {690, buttons[i].top, 100, 32},
                                   QString::fromUtf8(buttons[i].caption), buttons[i].color);
    Label1 = makeInvitation(this, {22, 552}, QStringLiteral("定制你自己的模板！"), QColor(255, 0, 0));
    lblLogo = makeLogo(this);

    // 50 ms after a click the pressed-look frame drawn by arrowClicked is taken off every arrow;
    // the lambda stops the timer, so it fires once per click.
    tmrAnNiu.setInterval(50);
    connect(&tmrAnNiu, &QTimer::timeout, this, [this] {
        for (QLabel *arrow : imgAnNiu)
            arrow->setFrameShape(QFrame::NoFrame);
        tmrAnNiu.stop();
    });
    connect(LQCommand1[0], &LQCommand::Click, this, &frmMBSet::addBox);
    connect(LQCommand1[1], &LQCommand::Click, this, &frmMBSet::removeLastBox);
    connect(LQCommand1[2], &LQCommand::Click, this, &frmMBSet::finish);
    connect(LQCommand1[3], &LQCommand::Click, this, &frmMBSet::cancel);
    connect(LQCommand1[4], &LQCommand::Click, this, &frmMBSet::reset);
    installScreenRules(this, [this] { cancel(); });
    // The arrows as the panel shows them, then the buttons top to bottom.
    setKeypadPath(this, {{imgAnNiu[0], imgAnNiu[1]},
                         {imgAnNiu[3], imgAnNiu[2]},
                         {imgAnNiu[4], imgAnNiu[5]},
                         {cobStep},
                         {LQCommand1[4]},
                         {LQCommand1[0]},
                         {LQCommand1[1]},
                         {LQCommand1[2]},
                         {LQCommand1[3]}});
    markDiscarding(LQCommand1[1]);
    markDiscarding(LQCommand1[3]);

    // Box 0 must exist before refreshReadouts indexes places_[SelectedSlot]; removeLastBox and
    // removeExtraBoxes never drop it.
    newBox();
    placeBox(0, QRectF(224, 154, 201, 161));

    // Load.
    for (QFrame *mark : Shape1)
        mark->hide();
    SelectedSlot = 0;
    Text5->setText(QStringLiteral("1"));
    refreshReadouts();
    // The step starts at 5 pixels although the list offers 1 to 10.
    cobStep->setEditText(QStringLiteral("5"));
    ShowSkin(this, currentSkinId());
    SetNumLock(false);
}

frmMBSet::~frmMBSet() = default;

double frmMBSet::step() const
{
    // Only a leading number counts: "5" gives 5, " 2.5px" gives 2.5, "abc" or an empty text gives
    // 0, "-3" gives 0 after clamping, "700" gives 640.
    static const QRegularExpression leadingNumber(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+))"));
    const QRegularExpressionMatch match = leadingNumber.match(cobStep->currentText());
    const double value = match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0;
    return std::clamp(value, 0.0, kMaxStep);
}

void frmMBSet::placeBox(int k, const QRectF &place)
{
    // The fractional rect is kept so repeated steps add up exactly; only the widget is rounded,
    // half to even, so 150.5 shows as 150 and 151.5 as 152.
    places_[k] = place;
    imgXK[k]->setGeometry(roundHalfEven(place.x()), roundHalfEven(place.y()), roundHalfEven(place.width()),
                          roundHalfEven(place.height()));
}

void frmMBSet::refreshReadouts()
{
    // SelectedSlot must index places_; removeLastBox and reset set it again after dropping boxes,
    // before calling here.
    const QRectF &place = places_[SelectedSlot];
    Text1->setText(readoutText(place.x()));
    Text2->setText(readoutText(place.y()));
    Text3->setText(readoutText(place.width()));
    Text4->setText(readoutText(place.height()));
}

// Every box has the look of imgXK(0): pale green, a thin border, the tip.
QFrame *frmMBSet::newBox()
{
    auto *box = new QFrame(picMB);
    box->setObjectName(QStringLiteral("imgXK_%1").arg(imgXK.size()));
    box->setFrameShape(QFrame::Box);
    setBackgroundColor(box, kBoxColor);
    box->setToolTip(QStringLiteral("拖放位置=鼠标左键 改变大小=鼠标右键"));
    box->setMouseTracking(true);
    // The screen's eventFilter sends this box's mouse events to boxMouse by its position in imgXK.
    box->installEventFilter(this);
    imgXK.append(box);
    // places_ grows with imgXK so index k means the same box in both; the empty rect is replaced
    // by the caller's placeBox.
    places_.append(QRectF());
    return box;
}

void frmMBSet::dropLastBox()
{
    // Removing from both lists together keeps them the same length; deleting the frame takes it
    // off the canvas.
    delete imgXK.takeLast();
    places_.removeLast();
}

void frmMBSet::addBox()
{
    // Readers refuse a template with more slots as broken.
    if (imgXK.size() >= MaxTemplateSlots) {
        QApplication::beep();
        return;
    }
    QFrame *box = newBox();
    SelectedSlot = int(imgXK.size()) - 1;
    // The new box copies box 0's size, starts in the top-left corner and is raised above the
    // others so it can be grabbed even where it covers them.
    placeBox(SelectedSlot, QRectF(QPointF(0, 0), places_[0].size()));
    box->show();
    box->raise();
    Text5->setText(QString::number(SelectedSlot + 1));
}

void frmMBSet::removeLastBox()
{
    // Box 0 is never removed; with one box left the click only reselects it.
    if (imgXK.size() > 1)
        dropLastBox();
    SelectedSlot = int(imgXK.size()) - 1;
    refreshReadouts();
}

void frmMBSet::removeExtraBoxes()
{
    while (imgXK.size() > 1)
        dropLastBox();
}

void frmMBSet::reset()
{
    removeExtraBoxes();
    // Reset places box 0 at (10, 10), 200 × 150, not the (224, 154), 201 × 161 the screen opens
    // with.
    placeBox(0, QRectF(10, 10, 200, 150));
    SelectedSlot = 0;
    refreshReadouts();
}

void frmMBSet::finish()
{
    const int boxCount = int(imgXK.size());
    QString status;
    SqlFailure failure;
    // Descending order puts the highest id in the first row, so the new id is that plus one, or 1
    // on an empty table; a failed read leaves records null and failure set by RunSql, skipping the
    // write.
    RecordSetPtr records = RunSql(QStringLiteral("select mb_id from mb order by mb_id desc"), status, failure);
    if (records) {
        const qint64 id = records->recordCount() > 0 ? records->field(0).toLongLong() + 1 : 1;
        const QString idText = QString::number(id);
        // The template row and all its slot rows are stored together or not
        // at all: a template with part of its slots would be shown wrong, and
        // orphaned slots would be picked up by the next template of this id.
        QStringList statements{QStringLiteral("insert into mb ") + QStringLiteral("(mb_id,ps_no) values ") +
                               QStringLiteral("(") + idText + QStringLiteral(",") + QString::number(boxCount) +
                               QStringLiteral(");")};
        for (const QRectF &place : places_) {
            QStringList values{idText};
            // Stored values are whole pixels rounded half to even: a left of 224.5 is written as
            // 224.
            for (double v : {place.x(), place.y(), place.width(), place.height()})
                values.append(QString::number(roundHalfEven(v)));
            statements.append(QStringLiteral("insert into ps ") +
                              QStringLiteral("(mb_id,psleft,pstop,pswidth,psheight) values ") + QStringLiteral("(") +
                              values.join(QLatin1Char(',')) + QStringLiteral(");"));
        }
        // From here failure reflects only the transaction; None means the template row and every
        // slot row were committed.
        failure = RunSqlTransaction(statements, status);
    }
    if (failure != SqlFailure::None) {
        // The design stays on the screen, so the user can try again.
        const QString reason = failure == SqlFailure::Busy ? templateDbBusyMessage() : templateDbErrorMessage(status);
        prompts().message(this, QStringLiteral("模板没有保存。\r\n") + reason, QStringLiteral("错误"),
                          Prompts::Icon::Warning, Prompts::Buttons::Ok);
        return;
    }
    AppState &state = appState();
    // SlotCount is the box count just written, the same number stored as ps_no.
    state.SlotCount = boxCount;
    // The main screen lays itself out for shooting when it is activated with
    // a template chosen; the new template is not chosen, so it must come back
    // idle.
    state.CurTemplateId = 0;
    leave();
}

void frmMBSet::cancel()
{
    // Nothing is written; closeEvent, reached through leave, drops the extra boxes.
    PlayWave(soundFile(QStringLiteral("cancel.wav")));
    leave();
}

void frmMBSet::leave()
{
    // Hidden first, then the main screen is shown, then close() runs closeEvent, which drops extra
    // boxes and clears CurTemplateId.
    hide();
    showScreen(ScreenId::Main);
    close();
}

void frmMBSet::arrowClicked(int i)
{
    // The box frame is the pressed look; tmrAnNiu removes it 50 ms later.
    imgAnNiu[i]->setFrameShape(QFrame::Box);
    tmrAnNiu.start();
    // Arrow(i) relies on the arrow order matching the enum: 0 Left through 5 Shrink.
    moveSelected(Arrow(i), step());
    refreshReadouts();
}

void frmMBSet::moveSelected(Arrow arrow, double s)
{
    const double canvasWidth = picMB->width();
    const double canvasHeight = picMB->height();
    const QRectF place = places_[SelectedSlot];
    double left = place.x();
    double top = place.y();
    double width = place.width();
    double height = place.height();
    switch (arrow) {
    case Left:
        // Moves stop at the canvas edges rather than being refused: left 3 with step 5 becomes 0;
        // left 400, width 201 and step 50 on the 640 canvas becomes 439, flush with the right
        // edge.
        left = left - s < 0 ? 0 : left - s;
        break;
    case Right:
        left = left + s + width > canvasWidth ? canvasWidth - width : left + s;
        break;
    case Up:
        top = top - s < 0 ? 0 : top - s;
        break;
    case Down:
        top = s + top + height > canvasHeight ? canvasHeight - height : top + s;
        break;
    case Enlarge:
        // Enlarging is refused, with a beep and the beeped signal, only when the new width would
        // not fit the canvas; otherwise the box is pushed left and up as far as needed to stay
        // inside.
        if (s + width > canvasWidth) {
            QApplication::beep();
            emit beeped();
            return;
        }
        width += s;
        height = fourToThreeHeight(width);
        if (width + left > canvasWidth)
            left = canvasWidth - width;
        if (height + top > canvasHeight)
            top = canvasHeight - height;
        break;
    case Shrink:
        // Shrinking is refused below a width of 100: width 104 with step 5 would give 99, so the
        // box stays as it was. left and top are kept, so the box shrinks toward its top-left
        // corner.
        if (width - s < 100) {
            QApplication::beep();
            emit beeped();
            return;
        }
        width -= s;
        height = fourToThreeHeight(width);
        break;
    }
    // The caller refreshes the readouts after this.
    placeBox(SelectedSlot, QRectF(left, top, width, height));
}

void frmMBSet::hoverArrow(int i)
{
    // Called on every mouse move over an arrow; returning when its mark already shows avoids
    // hiding and reshowing all six.
    if (!Shape1[i]->isHidden())
        return;
    for (QFrame *mark : Shape1)
        mark->hide();
    Shape1[i]->show();
}

bool frmMBSet::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 6; ++i) {
        if (watched != imgAnNiu[i])
            continue;
        if (event->type() == QEvent::MouseMove) {
            hoverArrow(i);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // A click counts only when the left button is released inside the arrow, so pressing
            // and sliding off cancels it, as with a button.
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && imgAnNiu[i]->rect().contains(mouse->position().toPoint()))
                arrowClicked(i);
        }
        // false lets the arrow label handle the event as well.
        return false;
    }
    // Any other watched object is looked up among the slot boxes; a box deleted by dropLastBox is
    // no longer in imgXK and so is no longer routed.
    const auto k = imgXK.indexOf(static_cast<QFrame *>(watched));
    if (k >= 0)
        return boxMouse(int(k), event);
    return QWidget::eventFilter(watched, event);
}

bool frmMBSet::boxMouse(int k, QEvent *event)
{
    QFrame *box = imgXK[k];
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Other buttons' presses are swallowed without selecting; the right-button resize needs no
        // press, as it is driven by the buttons held during MouseMove.
        if (mouse->button() != Qt::LeftButton)
            return true;
        SelectedSlot = k;
        Text5->setText(QString::number(k + 1));
        // Dragged as a window by its title bar: the box follows the pointer
        // until the button is released, wherever that is.
        dragging_ = true;
        // Global coordinates keep the drag steady while the box moves under the pointer: new place
        // = origin + pointer movement since the press.
        dragStart_ = mouse->globalPosition().toPoint();
        dragOrigin_ = box->pos();
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QRectF place = places_[k];
        // Exact equality means the left button alone; with both held, neither drag nor resize
        // happens.
        if (dragging_ && mouse->buttons() == Qt::LeftButton) {
            placeBox(k, QRectF(dragOrigin_ + (mouse->globalPosition().toPoint() - dragStart_), place.size()));
        } else if (mouse->buttons() == Qt::RightButton) {
            // x is in the box's own coordinates; resizing happens only while the pointer is in the
            // last 30 pixels before the right edge, x 171 to 199 for a 200-wide box.
            const int x = int(std::floor(mouse->position().x()));
            if (place.width() - 30 < x && x < place.width()) {
                box->setCursor(Qt::SizeHorCursor);
                double left = place.x();
                double top = place.y();
                // Worked: width 200, x 190 gives width 205 and height floor(153.75) = 153; the box
                // grows 15 pixels past the pointer, so the pointer stays in the resize band as it
                // moves right. The width never goes below 50.
                double width = std::max(x + 15.0, 50.0);
                // The width is cut to what fits right of the box's left edge on a 640-wide canvas;
                // a box that would pass 480 at the bottom is moved up instead.
                if (640 - left < width)
                    width = 640 - left;
                const double height = std::floor(width * 0.75);
                if (width + left > 640)
                    left = 640 - width;
                if (height + top > 480)
                    top = 480 - height;
                placeBox(k, QRectF(left, top, width, height));
                SelectedSlot = k;
            }
        } else {
            box->setCursor(Qt::ArrowCursor);
        }
        // The readouts follow every move over a box, even with no button held.
        refreshReadouts();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Only a left release ends the drag, so releasing another button leaves a drag going.
            dragging_ = false;
            SelectedSlot = k;
            refreshReadouts();
        }
        return true;
    default:
        return false;
    }
}

void frmMBSet::closeEvent(QCloseEvent *event)
{
    // Closing by any route drops every box but box 0 and clears CurTemplateId.
    removeExtraBoxes();
    appState().CurTemplateId = 0;
    event->accept();
}

} // namespace xq

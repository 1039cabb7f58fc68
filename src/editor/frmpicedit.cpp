/*
 * The photo editor dialog: it loads a shot into a PhotoSurface, lets the user draw freehand and
 * lay a caption on it, and on finishing writes the edited image over the shot file. The surface
 * sits inside a bordered frame, picPaper, which the two scroll bars slide by negative offsets
 * within a fixed view. Paint mode, the pen lists and the colour button feed pen(), which
 * surfaceMouseMove uses for every segment drawn from Last. A caption is typed with cmdAddWord,
 * styled by the font and colour buttons, and becomes pixels only through picWord_DblClick; cmdOK
 * and cmdCancel both check for such unfinished work.
 */
#include "editor/frmpicedit.h"

#include "controls/colorbutton.h"
#include "controls/colorvalue.h"
#include "controls/commondialogs.h"
#include "controls/lqcommand.h"
#include "editor/photosurface.h"
#include "imaging/picturefiles.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/sound.h"
#include "shell/frmabout.h"
#include "shell/screenrules.h"
#include "shell/screenwidgets.h"
#include "shell/skins.h"

#include <QBuffer>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLabel>
#include <QPen>
#include <QScreen>
#include <QScrollBar>

namespace xq {
namespace {

// The width of the sunken frame's border: it is the surface's inset inside picPaper and the
// padding added round the view and the paper.
constexpr int PaperBorder = 2;
// Both bars' page step, in pixels.
constexpr int ScrollStep = 20;
constexpr int ScrollBarWidth = 14;

// A child used only as a coloured rectangle behind the paper.
QWidget *plainBox(QWidget *parent, const QRect &geometry, const QColor &color)
{
    auto *box = new QWidget(parent);
    box->setGeometry(geometry);
    setBackgroundColor(box, color);
    return box;
}

// Each item is `entry` followed by the number; no item is selected at first, so `prompt` shows
// until the user chooses.
QComboBox *penList(QWidget *screen, const QRect &geometry, const QString &prompt, const QString &entry,
                   const QList<int> &numbers)
{
    auto *list = new QComboBox(screen);
    list->setGeometry(geometry);
    list->setPlaceholderText(prompt);
    for (int n : numbers)
        list->addItem(entry + QString::number(n));
    list->setCurrentIndex(-1);
    return list;
}

// The editor's image buttons: the screens' button with a bold caption.
LQCommand *editorButton(QWidget *screen, const QString &name, const QRect &geometry, const QString &caption,
                        const QColor &color, const QString &toolTip = QString())
{
    LQCommand *button = makeButton(screen, name, geometry, caption, color, toolTip);
    button->setCaptionFont(uiFont(QStringLiteral("宋体"), 14.25, true));
    return button;
}

QScrollBar *scrollBar(QWidget *screen, Qt::Orientation orientation, const QRect &geometry)
{
    auto *bar = new QScrollBar(orientation, screen);
    bar->setGeometry(geometry);
    // An empty range until placePaper sets the real one.
    bar->setRange(0, 0);
    bar->setPageStep(ScrollStep);
    return bar;
}

} // namespace

// exec() runs the editor modally; true only when cmdOK_Click reached accept(), that is, when the
// new shot was written.
bool runPhotoEditor(QWidget *owner, const QString &shotFile)
{
    frmPicEdit editor(owner, shotFile);
    return editor.exec() == QDialog::Accepted;
}

frmPicEdit::frmPicEdit(QWidget *owner, const QString &shotFile)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), shotFile_(shotFile)
{
    setObjectName(QStringLiteral("frmPicEdit"));
    setWindowTitle(programTitle());
    setFixedSize(800, 600);
    // Centres the 800 x 600 window on its screen.
    move(screen()->geometry().center() - rect().center());
    setBackgroundColor(this, QColor(0xE0, 0xFF, 0xE0));

    // The view holds a shot as the camera takes it (640 x 480) whole, its
    // border included, with the photo's pixels where the layout puts them;
    // the scroll bars lie beside it, never over the photo.
    const QRect view = QRect(28, 26, 640, 480).adjusted(-PaperBorder, -PaperBorder, PaperBorder, PaperBorder);
    // Example: (28, 26, 640, 480) widened by 2 on each side gives a view at (26, 24) of 644 x 484.
    picView = plainBox(this, view, QColor(0xE0, 0xE0, 0xE0));
    picPaper = new QFrame(picView);
    picPaper->setFrameStyle(QFrame::WinPanel | QFrame::Sunken); // a two-pixel border
    surface = new PhotoSurface(picPaper);
    surface->move(PaperBorder, PaperBorder);
    picWord = new CaptionBox(surface);
    // With that view, right() is 669 and bottom() 507, so the vertical bar starts at x 670 and the
    // horizontal one at y 508, just outside the view.
    vscHeight = scrollBar(this, Qt::Vertical, {view.right() + 1, view.top(), ScrollBarWidth, view.height()});
    hscWidth = scrollBar(this, Qt::Horizontal, {view.left(), view.bottom() + 1, view.width(), ScrollBarWidth});

    ColorButton1 = new ColorButton(this);
    ColorButton1->setGeometry(692, 164, 100, 21);
    // 0 is black as a 0x00BBGGRR value.
    ColorButton1->setSelectedColor(0);
    cobWidth = penList(this, {692, 192, 100, 20}, QStringLiteral("画笔大小选择"), QStringLiteral("画笔大小"),
                       {1, 3, 5, 7, 9, 12, 15, 18, 20, 24});
    cobStyle = penList(this, {692, 220, 100, 20}, QStringLiteral("画笔类型选择"), QStringLiteral("画笔类型"),
                       {1, 2, 3, 4, 5, 6});
    cmdPaint = editorButton(this, QStringLiteral("cmdPaint"), {690, 246, 100, 32}, QStringLiteral("开心涂鸦"),
                            colorFromValue(8421631));
    cmdRestore = editorButton(this, QStringLiteral("cmdRestore"), {690, 286, 100, 32}, QStringLiteral("照片还原"),
                              colorFromValue(16711935));
    cmdFont = editorButton(this, QStringLiteral("cmdFont"), {690, 326, 100, 32}, QStringLiteral("字体设置"),
                           colorFromValue(65280), QStringLiteral("设置添加的文字的字体样式"));
    cmdForeColor = editorButton(this, QStringLiteral("cmdForeColor"), {690, 366, 100, 32}, QStringLiteral("字体颜色"),
                                colorFromValue(65535), QStringLiteral("设置添加的字体的颜色"));
    cmdAddWord = editorButton(this, QStringLiteral("cmdAddWord"), {690, 406, 100, 32}, QStringLiteral("添加文字"),
                              colorFromValue(33023), QStringLiteral("在相片上面任意添加文字"));
    cmdOK = editorButton(this, QStringLiteral("cmdOK"), {690, 446, 100, 32}, QStringLiteral("完成编辑"),
                         colorFromValue(16711680), QStringLiteral("确认添加的文字"));
    cmdCancel = editorButton(this, QStringLiteral("cmdCancel"), {690, 486, 100, 32}, QStringLiteral("放弃操作"),
                             colorFromValue(255), QStringLiteral("放弃添加文字操作"));
    Label2 = new QLabel(QStringLiteral("你可以自由添加文字到相片上面"), this);
    Label2->setFont(uiFont(QStringLiteral("宋体"), 21.75, true));
    setTextColor(Label2, QColor(0, 255, 0));
    Label2->adjustSize();
    Label2->move(30, 545);

    installScreenRules(this, [this] { cmdCancel_Click(); }, cmdCancel);
    setKeypadPath(this, {{ColorButton1}, {cobWidth}, {cobStyle}, {cmdPaint}, {cmdRestore}, {cmdFont}, {cmdForeColor},
                         {cmdAddWord}, {cmdOK}, {cmdCancel}});
    markDiscarding(cmdCancel);

    // A bar's value is the number of pixels scrolled, so the paper moves to minus that on the
    // bar's own axis only; vertical value 40 puts the paper's top at y -40.
    connect(vscHeight, &QScrollBar::valueChanged, this, [this](int value) { picPaper->move(picPaper->x(), -value); });
    connect(hscWidth, &QScrollBar::valueChanged, this, [this](int value) { picPaper->move(-value, picPaper->y()); });
    connect(cmdAddWord, &LQCommand::Click, this, &frmPicEdit::cmdAddWord_Click);
    connect(cmdFont, &LQCommand::Click, this, &frmPicEdit::cmdFont_Click);
    connect(cmdForeColor, &LQCommand::Click, this, &frmPicEdit::cmdForeColor_Click);
    connect(cmdOK, &LQCommand::Click, this, &frmPicEdit::cmdOK_Click);
    connect(cmdCancel, &LQCommand::Click, this, &frmPicEdit::cmdCancel_Click);
    connect(cmdRestore, &LQCommand::Click, this, &frmPicEdit::cmdRestore_Click);
    connect(cmdPaint, &LQCommand::Click, this, &frmPicEdit::cmdPaint_Click);
    connect(picWord, &CaptionBox::DblClick, this, &frmPicEdit::picWord_DblClick);
    connect(cobWidth, &QComboBox::currentIndexChanged, this, &frmPicEdit::cobWidth_Click);
    connect(cobStyle, &QComboBox::currentIndexChanged, this, &frmPicEdit::cobStyle_Click);
    connect(ColorButton1, &ColorButton::ColorPicked, this,
            [this] { surface->setDrawColor(colorFromValue(ColorButton1->SelectedColor())); });
    // The press point starts a stroke; Last goes back to (0, 0) on release and is set again by the
    // next press.
    connect(surface, &PhotoSurface::MouseDown, this, [this](const QPoint &pos) { Last = pos; });
    connect(surface, &PhotoSurface::MouseMove, this, &frmPicEdit::surfaceMouseMove);
    connect(surface, &PhotoSurface::MouseUp, this, [this] { Last = QPoint(0, 0); });

    loadPhoto();
    ShowSkin(this, currentSkinId());
}

frmPicEdit::~frmPicEdit() = default;

void frmPicEdit::loadPhoto()
{
    picWord->hide();
    QImage photo;
    if (LoadShotPicture(photo, shotFile_)) {
        surface->setPicture(photo);
        // The paper is the photo plus two pixels on each side: a 640 x 480 photo gives 644 x 484,
        // exactly the view, so both bars are disabled and the offsets are 0.
        picPaper->resize(photo.size() + QSize(2 * PaperBorder, 2 * PaperBorder));
        picPaper->move(0, 0);
        placePaper(vscHeight, picView->height(), picPaper->height(), true);
        placePaper(hscWidth, picView->width(), picPaper->width(), false);
    } else {
        // Nothing to edit: no surface, and finishing writes nothing.
        picPaper->hide();
        vscHeight->setEnabled(false);
        hscWidth->setEnabled(false);
    }
    // The loaded photo, or a null image when loading failed; restore, the unsaved check and cmdOK
    // all go by it.
    picR_ = photo;
}

// A photo longer than the view starts at the view's edge and scrolls (the bar
// counts the pixels scrolled); a shorter one is centred and the bar disabled.
void frmPicEdit::placePaper(QScrollBar *bar, int viewLength, int paperLength, bool vertical)
{
    if (paperLength > viewLength) {
        // Example: a photo 1024 high gives paper 1028 in a 484 view, range 0 to 544. The bar is
        // not enabled here.
        bar->setRange(0, paperLength - viewLength);
        return;
    }
    bar->setEnabled(false);
    // Integer halving truncates: view 644, paper 303 gives offset 170.
    const int offset = (viewLength - paperLength) / 2;
    picPaper->move(vertical ? picPaper->x() : offset, vertical ? offset : picPaper->y());
}

void frmPicEdit::cmdAddWord_Click()
{
    // An empty answer still replaces the caption's text, so a box already
    // floating then stamps nothing and raises no question at the end.
    caption_ = prompts().inputBox(this, QStringLiteral("请输入想加入的文字:"), windowTitle(), QString());
    // Before the return, caption_ is already empty, so a box already floating stamps nothing and
    // raises no question at the end.
    if (caption_.isEmpty())
        return;
    picWord->fitText(caption_);
    // At the view's centre, in the photo's pixels.
    picWord->move(QPoint(picView->width() / 2, picView->height() / 2) - picPaper->pos() - surface->pos());
    picWord->show();
    picWord->raise();
    // TextPending marks a caption that floats but is not yet drawn into the photo.
    TextPending = true;
}

void frmPicEdit::cmdFont_Click()
{
    const FontChoice choice = ShowFontDialog(this);
    // An empty name means no font was ever confirmed, so the caption keeps its font; underline and
    // strikeout from the choice are not applied here.
    if (choice.Name.trimmed().isEmpty())
        return;
    QFont font(choice.Name);
    font.setPointSize(choice.Size);
    font.setBold(choice.Bold);
    font.setItalic(choice.Italic);
    picWord->setFont(font);
    // The box is fitted again so its size follows the new font.
    picWord->fitText(caption_);
}

void frmPicEdit::cmdForeColor_Click()
{
    // No owner, starting at black, all custom colours black.
    const int color = ShowColorDialog();
    if (color == -1)
        return;
    picWord->setTextColor(colorFromValue(color));
    picWord->showText(caption_);
}

void frmPicEdit::picWord_DblClick()
{
    // picWord's position is already in surface pixels because it is the surface's child;
    // afterwards the pen colour follows the text colour.
    surface->stampText(picWord->pos(), caption_, picWord->font(), picWord->textColor());
    surface->setDrawColor(picWord->textColor());
    picWord->hide();
    picWord->showText(QString());
    caption_.clear();
    TextPending = false;
}

void frmPicEdit::cmdOK_Click()
{
    // The question comes only for a floating caption; Cancel leaves the text undrawn, but the rest
    // of the photo is still saved.
    if (!caption_.isEmpty() && TextPending
        && prompts().message(this, QStringLiteral("你添加的文字尚未合成到图片,需要合成吗?"), QStringLiteral("提示"),
                             Prompts::Icon::Information, Prompts::Buttons::OkCancel)
               == Prompts::AnswerOk)
        picWord_DblClick();
    if (picR_.isNull()) {
        QDialog::reject(); // there was no photo to change
        return;
    }
    // The old shot stays under its name until the new one is complete.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoding into memory first means a failed BMP encoding never opens the shot file.
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!QImageWriter(&buffer, "bmp").write(surface->image()) || !writeFileAtomically(shotFile_, bytes, &error)) {
        logWarning(QStringLiteral("edited photo not saved: %1").arg(error));
        showMessage(this, QStringLiteral("相片保存失败，原来的相片没有改变。\n请检查磁盘空间后再保存一次。"),
                    QStringLiteral("错误"), Prompts::Icon::Warning);
        // The dialog stays open, so the user can try again.
        return;
    }
    accept();
}

bool frmPicEdit::hasUnsavedEdits() const
{
    if (TextPending && !caption_.isEmpty())
        return true;
    const QImage &now = surface->image();
    // The original is converted to the surface's format first, so a difference of pixel format
    // alone is not counted as an edit.
    return !picR_.isNull() && now != picR_.convertToFormat(now.format());
}

void frmPicEdit::cmdCancel_Click()
{
    if (hasUnsavedEdits() &&
        !askBeforeLosing(this, QStringLiteral("相片的修改还没有保存。\r\n确定要放弃这些修改吗？"), QStringLiteral("提示")))
        return;
    PlayWave(soundFile(QStringLiteral("cancel.wav")));
    // QDialog::reject is called directly, because this class's reject() would come back here.
    QDialog::reject();
}

void frmPicEdit::reject()
{
    // Esc and other closes through reject() go through the same unsaved-edits question.
    cmdCancel_Click();
}

void frmPicEdit::cmdRestore_Click()
{
    // Only the pixels go back; a floating caption and paint mode stay as they are.
    if (!picR_.isNull())
        surface->setPicture(picR_);
}

void frmPicEdit::cmdPaint_Click()
{
    PaintMode = !PaintMode;
    cmdPaint->setCaption(PaintMode ? QStringLiteral("退出涂鸦") : QStringLiteral("开心涂鸦"));
    if (!PaintMode)
        return;
    // Switching on always starts with a solid pen two pixels wide.
    cobStyle->setCurrentIndex(0);
    // Both handlers are called explicitly below, because currentIndexChanged does not fire when an
    // index is already what it is set to.
    cobWidth->setCurrentIndex(1);
    cobStyle_Click();
    cobWidth_Click();
}

void frmPicEdit::cobWidth_Click()
{
    // Example: the fifth entry (index 4) gives PenWidth 5; with no entry chosen, index -1 gives 0.
    PenWidth = cobWidth->currentIndex() + 1; // the position, not the number in the entry
}

void frmPicEdit::cobStyle_Click()
{
    // -1 while nothing is chosen; pen() clamps it.
    PenStyle = cobStyle->currentIndex();
}

QPen frmPicEdit::pen() const
{
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    // Clamping sends -1 to solid and keeps index 5 as NoPen.
    Qt::PenStyle style = styles[std::clamp(PenStyle, 0, 5)];
    // As with the usual pens, a broken line shows only one pixel wide.
    if (PenWidth > 1 && style != Qt::NoPen)
        style = Qt::SolidLine;
    // Example: width 5 dashed becomes solid with round caps; width 1 dotted stays dotted with flat
    // caps; width 0 is Qt's one-pixel cosmetic pen.
    return QPen(surface->drawColor(), PenWidth, style, PenWidth > 1 ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
}

void frmPicEdit::surfaceMouseMove(Qt::MouseButtons buttons, const QPoint &pos)
{
    // Hover moves with no button held, and any move outside paint mode, draw nothing.
    if (!PaintMode || buttons == Qt::NoButton)
        return;
    // Each segment starts where the last ended, so consecutive moves join into one stroke from the
    // press point.
    surface->drawSegment(Last, pos, pen());
    Last = pos;
}

// The focus goes back to cmdCancel whenever the editor comes to the front:
// when it opens and after every dialog it showed.
bool frmPicEdit::event(QEvent *event)
{
    // This runs before the base handling, on every activation of the editor's window.
    if (event->type() == QEvent::WindowActivate)
        cmdCancel->setFocus();
    return QDialog::event(event);
}

} // namespace xq

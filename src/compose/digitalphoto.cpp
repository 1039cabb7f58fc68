#include "compose/digitalphoto.h"

#include "capture/capture.h"
#include "compose/frmxqpai.h"
#include "controls/commondialogs.h"
#include "imaging/picturefiles.h"
#include "platform/kiosk.h"
#include "platform/prompts.h"
#include "shell/appstate.h"
#include "shell/frmabout.h"
#include "platform/keypadkeys.h"
#include "shell/screenwidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>

namespace xq {
namespace {

constexpr int kOpen = 0, kUp = 1, kLeft = 2, kFit = 3, kRight = 4, kZoomIn = 5, kDown = 6, kZoomOut = 7;
constexpr qreal kWidestPhoto = 2048;
constexpr qreal kNarrowestPhoto = 100;
constexpr int kNarrowestResize = 160;
constexpr int kPressedLookMs = 120;

// The photo box keeps what was last drawn into it: moving or resizing it
// without a repaint shows the earlier drawing at the new place.
class PhotoBox : public QWidget {
public:
    explicit PhotoBox(QWidget *parent) : QWidget(parent) {}
    void draw(const QImage &picture)
    {
        drawing_ = picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!drawing_.isNull())
            QPainter(this).drawImage(0, 0, drawing_);
    }

private:
    QImage drawing_;
};

struct PanelButton {
    QPoint place;
    const char *toolTip;
};
const PanelButton kPanel[8] = {
    {{4, 16}, "打开数码相片"},    {{36, 16}, "相片向上移动"}, {{4, 48}, "相片向左移动"},
    {{36, 48}, "数码相片缩放居中"}, {{68, 48}, "相片向右移动"}, {{4, 80}, "相片放大"},
    {{36, 80}, "相片向下移动"},    {{68, 80}, "相片缩小"},
};

} // namespace

DigitalPhoto::DigitalPhoto(frmXqpai &screen) : QObject(&screen), screen_(screen)
{
    QWidget *picPhoto = screen.picPhoto;
    setBackgroundColor(picPhoto, picPhoto->palette().color(QPalette::HighlightedText));
    picPhotoShow = new PhotoBox(picPhoto);
    picPhotoShow->setObjectName(QStringLiteral("picPhotoShow"));
    picPhotoShow->installEventFilter(this);
    picPhotoShow->setMouseTracking(true);

    for (int i = 0; i < 8; ++i) {
        auto *button = new QLabel(screen.fraPicControl);
        button->setObjectName(QStringLiteral("imgAnNiu_%1").arg(i));
        button->setGeometry(QRect(kPanel[i].place, QSize(32, 32)));
        button->setScaledContents(true);
        button->setPixmap(QPixmap(QStringLiteral(":/compose/photo%1").arg(i)));
        button->setToolTip(QString::fromUtf8(kPanel[i].toolTip));
        button->installEventFilter(this);
        imgAnNiu[i] = button;
    }
    txtStep = new QLineEdit(QStringLiteral("5"), screen.fraPicControl);
    txtStep->setObjectName(QStringLiteral("txtStep"));
    txtStep->setGeometry(68, 22, 32, 26);
    txtStep->setMaxLength(2);
    txtStep->setAlignment(Qt::AlignCenter);
    txtStep->setToolTip(QStringLiteral("相片移动距离"));
    txtStep->installEventFilter(this);
    connect(txtStep, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            txtStep->setText(QStringLiteral("0"));
    });

    // The open button grows to three times its size and shrinks back to the
    // others' size as the mode starts; animated, so the screen keeps running.
    openAnimation_ = new QVariantAnimation(this);
    openAnimation_->setStartValue(96);
    openAnimation_->setEndValue(32);
    openAnimation_->setDuration(400);
    connect(openAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &side) { imgAnNiu[kOpen]->resize(side.toInt(), side.toInt()); });

    connect(screen.chkPhoto, &QCheckBox::toggled, this, &DigitalPhoto::chkPhoto_Change);
}

DigitalPhoto::~DigitalPhoto() = default;

int DigitalPhoto::step() const
{
    return txtStep->text().toInt();
}

void DigitalPhoto::ChangeGet()
{
    if (screen_.chkPhoto->isChecked()) {
        screen_.chkPhoto->setChecked(false);
        return;
    }
    screen_.chkPhoto->setChecked(true);
    screen_.picPhoto->show();
    showFittedPhoto(false);
    if (!kioskMode())
        animateOpenButton();
}

void DigitalPhoto::showFittedPhoto(bool repaint)
{
    if (imgPhoto.picture.isNull())
        imgPhoto.picture = QImage(QStringLiteral(":/compose/idle")); // the idle picture
    PhotoNaturalWidth = imgPhoto.picture.width();
    PhotoNaturalHeight = imgPhoto.picture.height();
    FitPhoto();
    SyncPhotoBox(repaint);
}

void DigitalPhoto::resumeForRetake()
{
    // The set's end left the mode; the retake shows the photo again, drawn
    // afresh at its fitted size, so what is shown is what the shot keeps.
    screen_.chkPhoto->setChecked(true);
    screen_.picPhoto->show();
    imgPhoto.picture = QImage();
    if (!PhotoFile.isEmpty())
        loadPhoto(PhotoFile);
    showFittedPhoto(true);
}

void DigitalPhoto::animateOpenButton()
{
    imgAnNiu[kOpen]->raise();
    openAnimation_->stop();
    openAnimation_->start();
}

void DigitalPhoto::chkPhoto_Change(bool checked)
{
    if (checked) {
        // In a kiosk the open button is not there: its keypad 7 then does nothing.
        imgAnNiu[kOpen]->setVisible(!kioskMode());
        screen_.fraPicControl->show();
        return;
    }
    AppState &state = appState();
    if (!state.CameraOnline)
        ConnectCamera(screen_.picCap, state);
    if (state.CameraOnline) {
        screen_.picPhoto->hide();
        screen_.fraPicControl->hide();
    } else if (!screen_.lblMax->isHidden()) {
        prompts().message(&screen_, QStringLiteral("启用摄像头遇到问题,无法切换到摄像头拍照方式!"), programTitle(),
                          Prompts::Icon::None, Prompts::Buttons::Ok);
        screen_.chkPhoto->setChecked(true);
    }
}

void DigitalPhoto::setPressedLook(int index, bool pressed)
{
    imgAnNiu[index]->setFrameStyle(pressed ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
}

void DigitalPhoto::imgAnNiu_Click(int index)
{
    // The button looks pressed for a moment after the step: the look comes
    // back from the event loop, never from a loop of its own that a screen
    // closed meanwhile could be deleted under.
    setPressedLook(index, true);
    QLabel *button = imgAnNiu[index];
    QTimer::singleShot(kPressedLookMs, button, [button] { button->setFrameStyle(QFrame::NoFrame); });
    const qreal by = step();
    QRectF &g = imgPhoto.geometry;
    switch (index) {
    case kOpen:
        if (!openPhoto())
            return;
        break;
    case kFit: FitPhoto(); break;
    case kUp: g.moveTop(g.top() - by); break;
    case kDown: g.moveTop(g.top() + by); break;
    case kLeft: g.moveLeft(g.left() - by); break;
    case kRight: g.moveLeft(g.left() + by); break;
    case kZoomIn: ZoomPhotoIn(); break;
    case kZoomOut: ZoomPhotoOut(); break;
    default: break;
    }
    const bool moved = index == kUp || index == kDown || index == kLeft || index == kRight;
    SyncPhotoBox(!moved);
}

bool DigitalPhoto::openPhoto()
{
    // A kiosk's guest reaches no file dialog, so the mode has no open there.
    if (kioskMode())
        return false;
    AppState &state = appState();
    if (state.LastPictureDir.isEmpty())
        state.LastPictureDir = defaultPictureFolder();
    const QString chosen = ShowOpenDialog(&screen_, QStringLiteral("选择合成用的数码相片"), state.LastPictureDir,
                                          QStringLiteral("*.bmp;*.jpg|*.bmp;*.jpg"));
    if (chosen.isEmpty())
        return false;
    state.LastPictureDir = folderOf(chosen);
    PhotoFile = chosen;
    // A photo that cannot be read keeps the earlier photo and its place.
    if (loadPhoto(chosen))
        FitPhoto();
    return true;
}

bool DigitalPhoto::loadPhoto(const QString &file)
{
    QImage picture;
    if (!loadPicture(picture, file) || picture.width() < 1 || picture.height() < 1)
        return false;
    imgPhoto.picture = picture;
    PhotoNaturalWidth = picture.width();
    PhotoNaturalHeight = picture.height();
    return true;
}

void DigitalPhoto::FitPhoto()
{
    const qreal w = PhotoNaturalWidth, h = PhotoNaturalHeight;
    if (w <= 0 || h <= 0)
        return;
    const QSize area = screen_.picCap->size();
    QSizeF size;
    if (4.0 / 3.0 > w / h) // narrower than 4 : 3: fill the height
        size = QSizeF(area.height() * w / h, area.height());
    else
        size = QSizeF(area.width(), area.width() * h / w);
    const QSize box = screen_.picPhoto->size();
    imgPhoto.geometry = QRectF(QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size);
}

void DigitalPhoto::ZoomPhotoIn()
{
    if (PhotoNaturalWidth <= 0)
        return;
    QRectF &g = imgPhoto.geometry;
    g.setWidth(g.width() + step());
    g.setHeight(PhotoNaturalHeight * g.width() / PhotoNaturalWidth);
    if (g.width() > kWidestPhoto)
        ZoomPhotoOut(); // undoes the step
}

void DigitalPhoto::ZoomPhotoOut()
{
    if (PhotoNaturalWidth <= 0)
        return;
    QRectF &g = imgPhoto.geometry;
    g.setWidth(g.width() - step());
    g.setHeight(PhotoNaturalHeight * g.width() / PhotoNaturalWidth);
    if (g.width() < kNarrowestPhoto)
        ZoomPhotoIn(); // undoes the step
}

void DigitalPhoto::SyncPhotoBox(bool repaint)
{
    picPhotoShow->setGeometry(imgPhoto.geometry.toRect());
    if (repaint)
        static_cast<PhotoBox *>(picPhotoShow)->draw(imgPhoto.picture);
}

void DigitalPhoto::resetForNextSlot()
{
    imgPhoto.picture = QImage();
    if (!PhotoFile.isEmpty())
        loadPhoto(PhotoFile);
    PhotoNaturalWidth = imgPhoto.picture.width();
    PhotoNaturalHeight = imgPhoto.picture.height();
    FitPhoto();
    SyncPhotoBox(false);
}

bool DigitalPhoto::keypadKey(const QKeyEvent *event)
{
    // Keypad keys laid out like the panel: 7 8 / 4 5 6 / 1 2 3 stand for the
    // buttons at index 0 1 / 2 3 4 / 5 6 7.
    static constexpr std::array<int, 10> buttons = {-1, kZoomIn, kDown, kZoomOut, kLeft, kFit, kRight, kOpen, kUp, -1};
    const int digit = keypadDigit(event->key(), event->modifiers());
    if (digit < 0 || buttons[digit] < 0)
        return false;
    // A hidden panel takes no keys: its keypad 8 and 2 are then the Up and
    // Down that move the focus, and nothing opens behind the customer's back.
    QLabel *button = imgAnNiu[buttons[digit]];
    if (!button->isVisibleTo(&screen_))
        return false;
    imgAnNiu_Click(buttons[digit]);
    return true;
}

bool DigitalPhoto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == picPhotoShow) {
        photoBoxMouse(event);
        return false;
    }
    if (watched == txtStep && event->type() == QEvent::KeyPress) {
        // Only digits reach the step box; backspace is discarded too, as
        // every other character is.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        return !text.isEmpty() && text != QStringLiteral("\x7f") && !text.front().isDigit();
    }
    const auto index = std::find(imgAnNiu.begin(), imgAnNiu.end(), watched) - imgAnNiu.begin();
    if (index < 8) {
        if (event->type() == QEvent::MouseButtonPress) {
            setPressedLook(int(index), true);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // A click is a release over the button; elsewhere it only lets go.
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            if (imgAnNiu[index]->rect().contains(at))
                imgAnNiu_Click(int(index));
            else
                setPressedLook(int(index), false);
        }
    }
    return QObject::eventFilter(watched, event);
}

void DigitalPhoto::photoBoxMouse(QEvent *event)
{
    QWidget *box = picPhotoShow;
    if (event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        DragStartWidth = box->width();
        if (press->button() == Qt::LeftButton) {
            // The box follows the pointer until the button is released.
            dragging_ = true;
            dragOffset_ = press->position().toPoint();
        } else if (press->button() == Qt::RightButton) {
            DragStartX = int(press->position().x());
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        dragging_ = false;
    } else if (event->type() == QEvent::MouseMove) {
        auto *move = static_cast<QMouseEvent *>(event);
        const int x = int(move->position().x());
        if (dragging_ && (move->buttons() & Qt::LeftButton))
            box->move(box->mapToParent(move->position().toPoint()) - dragOffset_);
        if (move->buttons() == Qt::RightButton && box->width() - x > 50 && x > 10) {
            // The resize band: the width follows the pointer, the height the photo's ratio.
            box->setCursor(Qt::SizeHorCursor);
            const int width = qMax(kNarrowestResize, x - DragStartX + DragStartWidth);
            const int height = PhotoNaturalWidth > 0 ? int(qreal(PhotoNaturalHeight) / PhotoNaturalWidth * width) : 0;
            imgPhoto.geometry.setSize(QSizeF(width, height));
            SyncPhotoBox(true);
        } else {
            box->unsetCursor();
        }
        // The geometry follows a drag.
        imgPhoto.geometry.moveTopLeft(box->pos());
    }
}

} // namespace xq

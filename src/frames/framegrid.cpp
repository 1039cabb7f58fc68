#include "frames/framegrid.h"

#include "controls/lqcommand.h"
#include "frames/framelibrary.h"
#include "frames/frmxksel.h"
#include "platform/fonts.h"
#include "shell/screenwidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

namespace xq {
namespace {

constexpr int kColumns = 7;
// From this many thumbnails on the grid is taller than its box and scrolls.
constexpr int kScrollingCount = 43;

} // namespace

FrameGrid::FrameGrid(frmXKSel &screen) : QObject(&screen), screen_(screen)
{
    picXKBox = new QWidget(&screen);
    picXKBox->setObjectName(QStringLiteral("picXKBox"));
    picXKBox->setGeometry(28, 26, 640, 480);
    setBackgroundColor(picXKBox, Qt::white);
    picXKBox->hide();
    picXKBoxIN = new QWidget(picXKBox);
    picXKBoxIN->setObjectName(QStringLiteral("picXKBoxIN"));
    picXKBoxIN->setGeometry(0, 0, 640, 480);

    auto *first = new QLabel(picXKBoxIN);
    first->setObjectName(QStringLiteral("imgList_0"));
    first->move(6, 6);
    first->setCursor(Qt::PointingHandCursor);
    first->installEventFilter(this);
    imgList.append(first);
    imgListTags.append(QString());

    auto *pad = new QLabel(&screen);
    pad->setObjectName(QStringLiteral("picRPad"));
    pad->setGeometry(676, -2, 125, 393);
    pad->setPixmap(QPixmap(QStringLiteral(":/frames/pad")));
    pad->hide();
    picRPad = pad;
    vsList = new QScrollBar(Qt::Vertical, picRPad);
    vsList->setObjectName(QStringLiteral("vsList"));
    vsList->setGeometry(6, 28, 37, 313);
    vsList->setSingleStep(30);
    vsList->setPageStep(400);
    vsList->setRange(0, 0);

    const QFont big = uiFont(QStringLiteral("宋体"), 26.25);
    Label1 = new QLabel(QStringLiteral("可\n选\n像\n框\n数"), picRPad);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(62, 26, 43, 199);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColor(Label1, QColor(0, 0, 255));
    lblNum = new QLabel(QStringLiteral("0"), picRPad);
    lblNum->setObjectName(QStringLiteral("lblNum"));
    lblNum->setGeometry(52, 240, 61, 47);
    lblNum->setFont(big);
    lblNum->setAlignment(Qt::AlignCenter);
    setTextColor(lblNum, QColor(255, 0, 0));
    cmdSwitchView = makeButton(picRPad, QStringLiteral("cmdSwitchView"), {14, 356, 100, 32},
                               QStringLiteral("显示切换"), QColor(255, 255, 0));

    connect(vsList, &QScrollBar::valueChanged, this, [this](int value) { picXKBoxIN->move(0, -value); });
    connect(cmdSwitchView, &LQCommand::Click, this, &FrameGrid::cmdSwitchView_Click);
}

int FrameGrid::counter() const
{
    return lblNum->text().toInt();
}

void FrameGrid::setCounter(int value)
{
    lblNum->setText(QString::number(value));
}

void FrameGrid::clearThumbnails()
{
    imgList[0]->clear();
    while (imgList.size() > 1) {
        QLabel *thumbnail = imgList.takeLast();
        thumbnail->clear();
        delete thumbnail;
    }
    imgListTags = QStringList(1);
}

void FrameGrid::cmdTypeSel_Click(const QString &category)
{
    clearThumbnails();
    picRPad->show();
    picXKBox->show();
    picRPad->raise();
    picXKBox->raise();
    // A caption that is not in the list selects nothing and so lists nothing.
    screen_.cobDIR->setCurrentIndex(screen_.cobDIR->findText(category));
    screen_.cobDIR_Click();

    fill(screen_.categoryFolder());
    screen_.updateKeypadPath();
    vsList->setValue(0);
}

void FrameGrid::fill(const QString &folder)
{
    // Making the thumbnails of a category seen for the first time takes a
    // while. No input is taken meanwhile (it waits for the fill to end),
    // but the grid is painted as it grows, so the customer sees it work.
    picXKBox->repaint();
    picRPad->repaint();
    const QStringList &names = screen_.FrameNames;
    int lastTop = 0;
    for (int i = 0; i < names.size(); ++i) {
        QLabel *first = imgList[0];
        QLabel *thumbnail = first;
        if (i > 0) {
            thumbnail = new QLabel(picXKBoxIN);
            thumbnail->setObjectName(QStringLiteral("imgList_%1").arg(i));
            thumbnail->setCursor(Qt::PointingHandCursor);
            thumbnail->installEventFilter(this);
            // The first thumbnail's place and size set the pitch.
            thumbnail->move((first->x() + first->width()) * (i % kColumns) + first->x(),
                            (i / kColumns) * (first->y() + first->height()) + first->y());
            thumbnail->show();
            imgList.append(thumbnail);
            imgListTags.append(QString());
        }
        lastTop = thumbnail->y();
        const QString frame = folder + names[i];
        const QString listThumbnail = listThumbnailPath(frame);
        QImage picture;
        QString error;
        if ((!companionUsable(listThumbnail) && !MakeFrameThumbnail(listThumbnail, frame, &error)) ||
            !loadFrameFile(picture, listThumbnail, &error)) {
            screen_.showError(FrameProblem::Unreadable, error);
            return;
        }
        thumbnail->setPixmap(QPixmap::fromImage(picture));
        thumbnail->resize(picture.size()); // each image takes the size of its picture
        imgListTags[i] = frame;
        thumbnail->repaint();
    }
    const QLabel *first = imgList[0];
    picXKBoxIN->resize(picXKBoxIN->width(), lastTop + first->height() + first->y());
    vsList->setMaximum(imgList.size() < kScrollingCount ? 0 : picXKBoxIN->height() - picXKBox->height());
}

void FrameGrid::cmdSwitchView_Click()
{
    picXKBox->hide();
    picRPad->hide();
    screen_.updateKeypadPath();
}

void FrameGrid::imgList_Click(int index)
{
    if (imgList[index]->pixmap().isNull())
        return;
    const QString frame = imgListTags[index];
    screen_.assignFrame(frame, [this, frame] { frameTaken(frame); });
}

void FrameGrid::frameTaken(const QString &frame)
{
    const QString pickThumbnail = pickThumbnailPath(frame);
    QString error;
    if (!companionUsable(pickThumbnail) && !MakeFrameThumbnail(pickThumbnail, frame, &error))
        screen_.showError(FrameProblem::NoThumbnail, error);

    // While frames were taken out (the counter is above 0) the selection
    // moves on to the next slot without a frame; once more steps than slots
    // have been made, each step also lowers the counter, so a counter that
    // no empty slot matches runs down to 0.
    const int slotTotal = screen_.slotCount();
    for (int k = 0; screen_.slotHasFrame(screen_.SelectedSlot) && counter() > 0; ++k) {
        screen_.SelectedSlot = (screen_.SelectedSlot + 1) % slotTotal;
        if (k > slotTotal)
            setCounter(counter() - 1);
    }
    setCounter(qMax(0, counter() - 1));
    screen_.SelectSlot(screen_.SelectedSlot, Qt::LeftButton);
    cmdSwitchView_Click();
}

bool FrameGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *release = static_cast<QMouseEvent *>(event);
        const auto index = imgList.indexOf(static_cast<QLabel *>(watched));
        if (index >= 0 && release->button() == Qt::LeftButton &&
            imgList[index]->rect().contains(release->position().toPoint())) {
            imgList_Click(int(index));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace xq

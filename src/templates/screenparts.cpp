/*
 * Builds the parts the template screens share: the fixed borderless window, the white canvas, the
 * invitation caption and the no-template text.
 */
#include "templates/screenparts.h"

#include "platform/fonts.h"
#include "shell/frmabout.h"
#include "shell/screenwidgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace xq {
void setUpTemplateScreen(QWidget *screen, const QString &name)
{
    screen->setObjectName(name);
    screen->setWindowFlag(Qt::FramelessWindowHint);
    screen->setWindowTitle(programTitle());
    screen->setFixedSize(800, 600);
    // The window's centre is put on the primary display's centre; with no primary screen the
    // window stays where it is.
    if (const QScreen *display = QGuiApplication::primaryScreen())
        screen->move(display->geometry().center() - screen->rect().center());
}

QWidget *makeCanvas(QWidget *screen)
{
    auto *picMB = new QWidget(screen);
    picMB->setObjectName(QStringLiteral("picMB"));
    picMB->setGeometry(28, 26, 640, 480);
    setBackgroundColor(picMB, Qt::white);
    return picMB;
}

QLabel *makeInvitation(QWidget *screen, const QPoint &place, const QString &text, const QColor &color)
{
    auto *label = new QLabel(text, screen);
    label->setObjectName(QStringLiteral("Label1"));
    label->setFont(uiFont(QStringLiteral("宋体"), 21.75, true));
    setTextColor(label, color);
    // adjustSize first fits the label to its text in the large font, so the move afterwards places
    // the whole caption.
    label->adjustSize();
    label->move(place);
    return label;
}

QString noTemplateMessage()
{
    return QStringLiteral("没有找到任何可用模板\r\n请自己设置模板或者重新安装本软件！");
}

} // namespace xq

#include "templates/screenparts.h"

#include "controls/lqcommand.h"
#include "platform/fonts.h"
#include "shell/frmabout.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QUrl>

namespace xq {
namespace {

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// Opens the home page when the logo is clicked.
class LogoClick : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            QDesktopServices::openUrl(QUrl(homePageAddress()));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void setUpTemplateScreen(QWidget *screen, const QString &name)
{
    screen->setObjectName(name);
    screen->setWindowFlag(Qt::FramelessWindowHint);
    screen->setWindowTitle(programTitle());
    screen->setFixedSize(800, 600);
    if (const QScreen *display = QGuiApplication::primaryScreen())
        screen->move(display->geometry().center() - screen->rect().center());
}

QWidget *makeCanvas(QWidget *screen)
{
    auto *picMB = new QWidget(screen);
    picMB->setObjectName(QStringLiteral("picMB"));
    picMB->setGeometry(28, 26, 640, 480);
    picMB->setAutoFillBackground(true);
    QPalette palette = picMB->palette();
    palette.setColor(QPalette::Window, Qt::white);
    picMB->setPalette(palette);
    return picMB;
}

LQCommand *makeButton(QWidget *screen, const QString &name, const QRect &geometry, const QString &caption,
                      const QColor &color, const QString &toolTip)
{
    auto *button = new LQCommand(screen, caption);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setCaptionFont(uiFont(QStringLiteral("宋体"), 14.25));
    button->setForeColor(color);
    if (!toolTip.isEmpty())
        button->setToolTipText(toolTip);
    return button;
}

QLabel *makeInvitation(QWidget *screen, const QPoint &place, const QString &text, const QColor &color)
{
    auto *label = new QLabel(text, screen);
    label->setObjectName(QStringLiteral("Label1"));
    label->setFont(uiFont(QStringLiteral("宋体"), 21.75, true));
    setTextColor(label, color);
    label->adjustSize();
    label->move(place);
    return label;
}

QLabel *makeLogo(QWidget *screen)
{
    auto *label = new QLabel(makerName(), screen);
    label->setObjectName(QStringLiteral("lblLogo"));
    label->setGeometry(495, 535, 297, 57);
    label->setFont(uiFont(QStringLiteral("宋体"), 36, true));
    setTextColor(label, QColor(0, 255, 0));
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(new LogoClick(label));
    return label;
}

QString noTemplateMessage()
{
    return QStringLiteral("没有找到任何可用模板\r\n请自己设置模板或者重新安装本软件！");
}

} // namespace xq

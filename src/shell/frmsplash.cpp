#include "shell/frmsplash.h"

#include "platform/fonts.h"
#include "shell/frmabout.h"
#include "shell/screenrules.h"
#include "shell/screenwidgets.h"
#include "shell/skins.h"

#include <QLabel>
#include <QScreen>

namespace xq {
namespace {

QLabel *label(QWidget *parent, int x, int y, const QString &text, const QFont &font, const QColor &color)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    setTextColor(l, color);
    l->move(x, y);
    l->adjustSize();
    return l;
}

} // namespace

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(programTitle());
    setFixedSize(428, 316);
    setBackgroundColor(this, QColor(224, 255, 224));

    const QFont big = uiFont(QStringLiteral("宋体"), 36, true);
    const QFont normal = uiFont(QStringLiteral("宋体"), 12, true);
    const QColor blue(0, 0, 255);
    label(this, 27, 41, programTitle(), big, QColor(0, 0, 64))->setObjectName(QStringLiteral("Label5_0"));
    label(this, 24, 38, programTitle(), big, QColor(255, 255, 0))->setObjectName(QStringLiteral("Label5_1"));
    label(this, 142, 115, makerName(), normal, blue)->setObjectName(QStringLiteral("lblCompanyProduct"));
    label(this, 142, 140, QStringLiteral("Woidows 9x/2000/xp"), normal, blue)->setObjectName(QStringLiteral("lblPlatform"));
    label(this, 142, 166, QStringLiteral("版本 ") + programVersion(), normal, blue)
        ->setObjectName(QStringLiteral("lblVersion"));
    label(this, 142, 191, QStringLiteral("让每一个笑脸都成为纪念"), normal, blue);
    label(this, 142, 217, QStringLiteral("家庭与小店的大头贴工作室"), normal, blue)->setObjectName(QStringLiteral("Label1"));
    // The home page line opens the address with the desktop's browser
    // (outside kiosk mode).
    QLabel *web = label(this, 142, 243, linkText(homePageAddress()), normal, blue);
    web->setObjectName(QStringLiteral("Label2"));
    openLinksOnClick(web);
    label(this, 7, 292, QString(), font(), QColor(0, 192, 0))->setObjectName(QStringLiteral("lblWarning"));

    ShowSkin(this, currentSkinId() + 100);

    // Only its timer ends it: closed early it would leave the main screen
    // disabled. It has no buttons for the keypad.
    installScreenRules(this, nullptr);
    setKeypadPath(this, {});

    Timer1.setInterval(2000);
    connect(&Timer1, &QTimer::timeout, this, &frmSplash::onTimer);
}

void frmSplash::startHandOver(QWidget *mainScreen)
{
    main_ = mainScreen;
    // Above the main screen even where no window manager keeps it on top.
    raise();
    activateWindow();
    setFocus();
    Timer1.start();
}

void frmSplash::showEvent(QShowEvent *event)
{
    // Centre on the display every time it is shown, above other windows.
    if (QScreen *s = screen())
        move(s->geometry().center() - rect().center());
    raise();
    QWidget::showEvent(event);
}

void frmSplash::onTimer()
{
    Timer1.stop();
    close();
    if (main_)
        main_->setEnabled(true); // which gives it the keyboard again
    deleteLater();
}

} // namespace xq

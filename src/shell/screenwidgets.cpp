/*
 * Builds the pieces the screens share: colour helpers that work on a copy of the widget's own
 * palette, so roles left unset keep their values; the image buttons with the screens' caption
 * font; and the logo label, whose clicks an event filter it owns turns into opening the home page.
 * Labels holding links are routed through the same openAddress call.
 */
#include "shell/screenwidgets.h"

#include "controls/lqcommand.h"
#include "platform/fonts.h"
#include "platform/openaddress.h"
#include "shell/frmabout.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QUrl>

namespace xq {
namespace {

// Opens the home page when the logo is clicked.
class LogoClick : public QObject {
public:
    using QObject::QObject;

protected:
    // Acts on a release of any mouse button and still passes the event on (the base filter returns
    // false), so the label handles it as it would anyway.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            openAddress(QUrl(homePageAddress()));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void setBackgroundColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without auto-fill a plain child widget does not paint its Window role, so the colour would
    // never show.
    widget->setAutoFillBackground(true);
}

void setListColors(QComboBox *list, const QColor &background, const QColor &text)
{
    QPalette palette = list->palette();
    // The box, the edit area and the open list draw from these three roles, so all three get the
    // background.
    for (const auto role : {QPalette::Button, QPalette::Base, QPalette::Window})
        palette.setColor(role, background);
    // A default, invalid colour leaves the text roles as the palette had them.
    if (text.isValid()) {
        for (const auto role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
            palette.setColor(role, text);
    }
    list->setPalette(palette);
}

LQCommand *makeButton(QWidget *screen, const QString &name, const QRect &geometry, const QString &caption,
                      const QColor &color, const QString &toolTip)
{
    auto *button = new LQCommand(screen, caption);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setCaptionFont(uiFont(QStringLiteral("宋体"), 14.25));
    button->setForeColor(color);
    // An empty tip leaves the button's tool tip as it is.
    if (!toolTip.isEmpty())
        button->setToolTipText(toolTip);
    return button;
}

QLabel *makeLogo(QWidget *screen)
{
    auto *label = new QLabel(makerName(), screen);
    label->setObjectName(QStringLiteral("lblLogo"));
    label->setGeometry(495, 535, 297, 57);
    label->setFont(uiFont(QStringLiteral("宋体"), 36, true));
    setTextColor(label, QColor(0, 255, 0));
    label->setCursor(Qt::PointingHandCursor);
    // The filter is parented to the label, so it is deleted along with it.
    label->installEventFilter(new LogoClick(label));
    return label;
}

void openLinksOnClick(QLabel *label)
{
    label->setCursor(Qt::PointingHandCursor);
    // With Qt's own opening off, an activated link goes only through openAddress.
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString &link) { openAddress(QUrl(link)); });
}

} // namespace xq

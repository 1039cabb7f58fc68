#pragma once
#include <QColor>
#include <QString>

class QLabel;
class QPoint;
class QRect;
class QWidget;

namespace xq {

class LQCommand;

// Pieces the three template screens share: the borderless 800 × 600 window,
// the white 640 × 480 canvas at (28, 26), the captions and the logo.

// Frameless, fixed 800 × 600, centred on the screen, caption "星趣拍".
void setUpTemplateScreen(QWidget *screen, const QString &name);

// The canvas picMB: a white box whose children are clipped to it.
QWidget *makeCanvas(QWidget *screen);

// An image button with the 14.25-point 宋体 caption of these screens.
LQCommand *makeButton(QWidget *screen, const QString &name, const QRect &geometry, const QString &caption,
                      const QColor &color, const QString &toolTip = QString());

// Label1: the screen's invitation in 21.75-point bold, transparent.
QLabel *makeInvitation(QWidget *screen, const QPoint &place, const QString &text, const QColor &color);

// lblLogo: the maker's name; a click opens the maker's home page.
QLabel *makeLogo(QWidget *screen);

// The text of the warning shown when the database lists no template.
QString noTemplateMessage();

} // namespace xq

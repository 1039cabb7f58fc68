#pragma once
#include <QColor>
#include <QString>

class QLabel;
class QRect;
class QWidget;

namespace xq {

class LQCommand;

// Pieces every 800 × 600 screen builds the same way.

// Sets the colour of a label's or check box's text.
void setTextColor(QWidget *widget, const QColor &color);
// Fills a widget's background with one colour.
void setBackgroundColor(QWidget *widget, const QColor &color);

// An image button at its place, with the screens' 14.25-point 宋体 caption.
LQCommand *makeButton(QWidget *screen, const QString &name, const QRect &geometry, const QString &caption,
                      const QColor &color, const QString &toolTip = QString());

// lblLogo: the maker's name at the bottom right; a click opens the maker's
// home page.
QLabel *makeLogo(QWidget *screen);

} // namespace xq

#pragma once
#include <QColor>
#include <QString>

class QComboBox;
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
// Colours a drop-down list's box and its open list, and their text when
// `text` is given. Through the palette, never a style sheet: a style sheet
// that reaches a drop-down list makes Qt keep about 4 KB for every list ever
// made, so each print or frame screen would cost that for the rest of the day.
void setListColors(QComboBox *list, const QColor &background, const QColor &text = QColor());

// An image button at its place, with the screens' 14.25-point 宋体 caption.
LQCommand *makeButton(QWidget *screen, const QString &name, const QRect &geometry, const QString &caption,
                      const QColor &color, const QString &toolTip = QString());

// lblLogo: the maker's name at the bottom right; a click opens the maker's
// home page (outside kiosk mode, see openAddress).
QLabel *makeLogo(QWidget *screen);

// A label whose text holds a link (linkText): a click on the link opens it
// through openAddress, with the hand pointer over the label.
void openLinksOnClick(QLabel *label);

} // namespace xq

#pragma once
#include "shell/screenwidgets.h"

#include <QColor>
#include <QString>

class QLabel;
class QPoint;
class QRect;
class QWidget;

namespace xq {

// Pieces the three template screens share: the borderless 800 × 600 window,
// the white 640 × 480 canvas at (28, 26) and the captions.

// Frameless, fixed 800 × 600, centred on the screen, caption "星趣拍".
void setUpTemplateScreen(QWidget *screen, const QString &name);

// The canvas picMB: a white box whose children are clipped to it.
QWidget *makeCanvas(QWidget *screen);

// Label1: the screen's invitation in 21.75-point bold, transparent.
QLabel *makeInvitation(QWidget *screen, const QPoint &place, const QString &text, const QColor &color);

// The text of the warning shown when the database lists no template.
QString noTemplateMessage();

} // namespace xq

#include "shell/keypreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace xq {

KeyPreview::KeyPreview(QWidget *screen, Handler handler)
    : QObject(screen), screen_(screen), handler_(std::move(handler))
{
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target != screen_ && !screen_->isAncestorOf(target))
        return false;
    // A key is delivered to the focus widget and then to its parents; only
    // the first delivery is previewed.
    QWidget *focus = QApplication::focusWidget();
    const bool focusInside = focus && (focus == screen_ || screen_->isAncestorOf(focus));
    if (target != (focusInside ? focus : screen_))
        return false;
    return handler_(static_cast<QKeyEvent *>(event));
}

} // namespace xq

/*
 * PhotoSurface keeps the photo as an RGB32 image, paints captions and line segments straight into
 * it and repaints after each change, while passing mouse press, move and release on as signals in
 * photo pixels. CaptionBox is a child widget of the surface. It paints its text with the same
 * helper used for stamping, can be dragged only within the surface, and emits DblClick on a left
 * double-click.
 */
#include "editor/photosurface.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace xq {
namespace {

// Captions are drawn the same way in the box and on the photo, so the
// stamped letters are exactly those the user placed.
void drawCaption(QPainter &painter, const QPoint &topLeft, const QString &text, const QFont &font, const QColor &color)
{
    painter.setFont(font);
    painter.setPen(color);
    // The 65536-pixel square is big enough that the text is never clipped, and top-left alignment
    // makes the letters start exactly at topLeft in both widgets.
    painter.drawText(QRect(topLeft, QSize(1 << 16, 1 << 16)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

} // namespace

PhotoSurface::PhotoSurface(QWidget *parent) : QWidget(parent)
{
    // The whole widget is covered by the image, since setPicture resizes it to the image size, so
    // Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PhotoSurface::setPicture(const QImage &picture)
{
    image_ = picture.convertToFormat(QImage::Format_RGB32);
    // Text sizes on the photo match those on the screen.
    image_.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    image_.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    resize(image_.size());
    update();
}

void PhotoSurface::stampText(const QPoint &topLeft, const QString &text, const QFont &font, const QColor &color)
{
    QPainter painter(&image_);
    drawCaption(painter, topLeft, text, font, color);
    update();
}

void PhotoSurface::drawSegment(const QPoint &from, const QPoint &to, const QPen &pen)
{
    QPainter painter(&image_);
    // In Source mode the pen's colour, alpha included, replaces the pixels under the line instead
    // of blending with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(pen);
    painter.drawLine(from, to);
    update();
}

void PhotoSurface::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, image_);
}

void PhotoSurface::mousePressEvent(QMouseEvent *event)
{
    emit MouseDown(event->position().toPoint());
}

void PhotoSurface::mouseMoveEvent(QMouseEvent *event)
{
    emit MouseMove(event->buttons(), event->position().toPoint());
}

void PhotoSurface::mouseReleaseEvent(QMouseEvent *)
{
    emit MouseUp();
}

CaptionBox::CaptionBox(PhotoSurface *photo) : QWidget(photo)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip(QStringLiteral("双击确定"));
}

void CaptionBox::showText(const QString &text)
{
    text_ = text;
    update();
}

void CaptionBox::fitText(const QString &text)
{
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(text), metrics.height());
    showText(text);
}

void CaptionBox::setTextColor(const QColor &color)
{
    textColor_ = color;
    update();
}

void CaptionBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
    drawCaption(painter, QPoint(0, 0), text_, font(), textColor_);
}

void CaptionBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        grip_ = event->position().toPoint();
}

void CaptionBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QWidget *photo = parentWidget();
    // Subtracting grip_ keeps the same point of the box under the pointer while it is dragged.
    const QPoint wanted = mapToParent(event->position().toPoint()) - grip_;
    // std::max(0, …) keeps the upper bound at or above zero when the box is larger than the photo,
    // which std::clamp needs; the box then stays pinned at 0.
    move(std::clamp(wanted.x(), 0, std::max(0, photo->width() - width())),
         std::clamp(wanted.y(), 0, std::max(0, photo->height() - height())));
}

void CaptionBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

} // namespace xq

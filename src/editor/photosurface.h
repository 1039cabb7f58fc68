#pragma once
#include <QImage>
#include <QWidget>

class QPen;

namespace xq {

// The inside of picPaper: the photo at its own pixels. Everything drawn on
// it (captions, lines) goes into its image, which is what the editor writes
// back. Mouse positions are reported in photo pixels.
class PhotoSurface : public QWidget {
    Q_OBJECT
public:
    explicit PhotoSurface(QWidget *parent);

    // Takes `picture` as the photo, wiping every drawing, and takes its size.
    void setPicture(const QImage &picture);
    const QImage &image() const { return image_; }

    // The drawing colour: used by the pen and set by a stamped caption.
    QColor drawColor() const { return drawColor_; }
    void setDrawColor(const QColor &color) { drawColor_ = color; }

    // Draws only the letters of `text`, its top left at `topLeft`.
    void stampText(const QPoint &topLeft, const QString &text, const QFont &font, const QColor &color);
    // One segment with `pen`; its colour replaces the pixels under it.
    void drawSegment(const QPoint &from, const QPoint &to, const QPen &pen);

signals:
    void MouseDown(const QPoint &pos);
    void MouseMove(Qt::MouseButtons buttons, const QPoint &pos);
    void MouseUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage image_;
    QColor drawColor_ = Qt::black;
};

// picWord: the floating caption box on the photo. It shows its text in its
// font and colour on light grey, follows the pointer while the left button
// is held (always inside the photo) and reports a double-click.
class CaptionBox : public QWidget {
    Q_OBJECT
public:
    explicit CaptionBox(PhotoSurface *photo);

    // Shows `text` in the box as it is, or sized to the text in its font.
    void showText(const QString &text);
    void fitText(const QString &text);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor &color);

signals:
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString text_;
    QColor textColor_ = Qt::black;
    QPoint grip_; // where the pointer holds the box, in the box's pixels
};

} // namespace xq
